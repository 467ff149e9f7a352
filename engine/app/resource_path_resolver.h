#pragma once
// The resource path resolver: turns the short names game code uses for
// resources ("chara/ch001.chr", "icon_a.dds") into their real locations,
// "resource/common/<sub-folder>/<file name>" or
// "resource/target/win/<sub-folder>/<file name>", chosen by the file's
// extension from a fixed table of 58 extensions. Directories written in the
// name are dropped; the sub-folder comes from the table. A name that already
// begins with its real place (platform folder and the sub-folder in effect)
// is kept whole, with any folders below the sub-folder, so that resolving
// twice changes nothing and files found in a sub-folder load. Names whose
// extension is not in the table (or that have none) stay as they are and
// are found relative to the loader's root.
//
// Low-quality substitutions: while the window settings exist and their
// low-quality switches are in effect (WindowSettings::...InEffect), the
// sub-folder goes through the model table ("model/" -> "model_low/",
// "mdltex/" -> "mdltex_low/") and then the texture table ("texture/" ->
// "texture12/", "mdltex/" -> "mdltex12/").
//
// Output: every form writes into a buffer of a size it is told and never
// past it; a result that does not fit fails (-1) with the buffer emptied,
// never cut, since a cut path would name another file.
//
// Threads: any thread; the extension ids are computed once, on first use,
// and the use counts are atomic.

#include <cstdint>

namespace ovn {

class Loader;

// Resolves path into output (outputSize bytes). 0 on success; -1 when path
// or output is null, outputSize is 0, the file name has 256 or more
// characters, or the result does not fit (output then empty when
// outputSize > 0).
std::int32_t resolveResourcePath(char* output, std::uint64_t outputSize, const char* path);
// The loader's callback form (Loader::PathResolver): output holds
// Loader::kPathCapacity bytes.
std::int32_t resolveResourcePath(char* output, const char* path);

// The substitute of a sub-folder in the model or texture table, or the
// argument itself when the table does not hold it.
const char* lowQualityModelFolder(const char* folder);
const char* lowQualityTextureFolder(const char* folder);

// How often paths of this extension (without the '.') were resolved; 0 for
// an extension outside the table.
std::uint32_t resourceExtensionUseCount(const char* extension);

// Start-up: installs resolveResourcePath as the loader's path resolver and
// makes the current directory, followed by '/', the loader's only root.
// False (the resolver still installed, the roots unchanged) when the current
// directory cannot be read or is too long for a root.
bool installResourcePathResolver(Loader& loader);

}  // namespace ovn
