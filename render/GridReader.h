#pragma once
// Reading a grid from a file, standard input or memory, in the format its content says:
// text (a matrix or x y z triples), .npy, .npz, any of them gzip-compressed.

#include "render/Grid.h"
#include "render/InputStream.h"
#include "render/ReadOptions.h"

#include <string>
#include <string_view>

namespace graph3d::render
{

// The name messages give an input: "<stdin>" for "-", else the path.
std::string InputName(const std::string& Path);

// Reads a file ("-" is standard input) as it arrives. A file that cannot be read raises
// std::runtime_error "cannot read PATH: REASON" with the system's reason; input that
// cannot be drawn raises TInputError.
TGrid ReadGridFile(const std::string& Path, const TReadOptions& Options,
                   TReadProgress* Progress = nullptr);

// The same for any source. The format goes by the first bytes: gzip's signature is
// decompressed and looked at again, then a zip archive is a .npz, the .npy signature a .npy,
// anything else text. A name that says .gz, .npz or .npy where the content does not is an
// error. At most Options.MaxInput bytes are read, and as many once decompressed.
TGrid ReadGridFrom(TByteSource& Source, std::string_view Name, const TReadOptions& Options,
                   TReadProgress* Progress = nullptr);

// The same for bytes in memory.
TGrid ReadGrid(std::string_view Data, std::string_view Name, const TReadOptions& Options,
               TReadProgress* Progress = nullptr);

}  // namespace graph3d::render
