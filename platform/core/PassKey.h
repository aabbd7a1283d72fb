#pragma once
// A constructor argument that only `Maker` can make. A class whose objects only a factory may make
// (a member of Maker) declares its constructor public, with a PassKey<Maker> first, so that
// std::make_unique can call it while nobody else can:
//
//   class Shape {
//   public:
//       static std::unique_ptr<Shape> Make() { return std::make_unique<Shape>(PassKey<Shape>()); }
//       explicit Shape(PassKey<Shape>) {}
//   };

namespace cf {

template <class Maker>
class PassKey {
    friend Maker;
    PassKey() = default;
};

}  // namespace cf
