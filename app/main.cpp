#include <cstdio>

int main() {
    std::puts("chainfall");
    return 0;
}
