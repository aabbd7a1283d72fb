#pragma once
// A C stdio file that is closed when its owner goes. Where the close's result matters (a full disk
// shows only then), close it by hand: std::fclose(file.release()).
//
//   CFile file(std::fopen(path.c_str(), "w"));
//   if (!file) ...;
//   std::fputs(text, file.get());

#include <cstdio>
#include <memory>

namespace cf {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using CFile = std::unique_ptr<std::FILE, CloseFile>;

}  // namespace cf
