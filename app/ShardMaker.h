#pragma once
// Makes the broken pieces of the props that give way, and writes each prop as content of the asset
// root (`chainfall --make-shards KIND NAME W H D [--pieces N] [--seed N]`):
//
//   glass    templates/NAME.json: a pane "Pane" of W x H x D (H the thickness) with a GlassScr and a
//            box collider, and beside it the inactive shattered pane "Breaked": Voronoi cells of the
//            pane's W x D face around random sites, each cut out of the face by clipping it with the
//            half-planes that lie nearer its own site than another, and extruded to the thickness;
//            every piece a dynamic body with a hull collider and a GlassDisapear.
//   crumble  templates/NAME.json: a crumbling block of W x H x D with a trigger, a BreakScr, its
//            intact shell "Shell" and, as direct children, the pieces: the block cut by repeated
//            plane cuts (the largest piece each time, through a point near its centroid, at a random
//            slant); every piece a kinematic body with a hull collider.
//
// Each piece's mesh is written to meshes/NAME/PieceK.json, around the piece's centroid, where the
// piece sits. The same arguments and seed give the same files, byte for byte. Pieces are in metres;
// the prop's origin is its centre.
//
// Every file written starts with the line "// Made by chainfall --make-shards ...". A file that is
// there already is replaced only when it starts so; otherwise (an authored template, a link, a
// folder) nothing at all is written and the file is named, unless `--force` is given. Nothing is
// written into an installed game's asset root (Assets::InstalledRoot()) or one this user may not
// write: that is a checkout's (the developer's) job, or a copy's given with --assets.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/geometry/Mesh.h"

namespace cf {

struct Shard {
    Vec3 center;                 // where the piece sits in the prop
    std::shared_ptr<Mesh> mesh;  // around the centroid, with flat or cut normals
};

struct ShardRequest {
    std::string kind;  // "glass" or "crumble"
    std::string name;  // the template's file name and root name: letters, digits, '_' and '-'
    Vec3 size;
    int pieces = 10;
    std::uint64_t seed = 0;
    bool force = false;  // replace files that the maker did not write
};

class ShardMaker {
public:
    static constexpr int kMaxPieces = 64;

    // Voronoi cells of the size.x by size.z face around `count` sites drawn from the random source
    // (denser towards the middle, where a pane is struck), extruded to size.y.
    static std::vector<Shard> PaneCells(Vec3 size, int count);
    // A size.x by size.y by size.z box cut into `count` pieces by plane cuts with the slicer.
    static std::vector<Shard> BlockCells(Vec3 size, int count);

    // Empty when the request can be made, else what is wrong with it.
    static std::string Check(const ShardRequest& request);
    // Empty when every file the request may write is new or was written by the maker (or the request
    // forces), else the error naming the first file that is neither.
    static std::string Replaceable(const ShardRequest& request);
    // Checks the request and the files it would replace, seeds the random source, makes the pieces
    // and writes the files; returns the error, or empty.
    static std::string Write(const ShardRequest& request);
    // The command: `args` are KIND NAME W H D. Prints what it wrote, or the error; the exit status
    // is 0, 2 for bad arguments, 1 when a file cannot be written or must not be replaced.
    static int Run(const std::vector<std::string>& args, int pieces, std::uint64_t seed, bool force);
};

}  // namespace cf
