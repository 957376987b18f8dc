#pragma once
// NumPy's .npz archives (savez, savez_compressed): zip archives of .npy members, stored or
// deflated, with or without zip64 records.

#include "render/Grid.h"
#include "render/InputStream.h"
#include "render/ReadOptions.h"

#include <string_view>

namespace graph3d::render
{

// True when the data begin with a zip archive's signature.
bool IsZip(std::string_view Data);

// Reads the archive from the stream's place to its end and the array Options.Array names,
// or the only one. The directory's sizes and places are checked against the archive, a
// member's declared size against the input limit and its .npy header against that size,
// all before anything is allocated for the array; a member that inflates to more than it
// declares fails as soon as it does, and its checksum is verified.
TGrid ReadNpzStream(TInputStream& In, std::string_view Name, const TReadOptions& Options);

}  // namespace graph3d::render
