#pragma once

namespace CoreTypes {

// The shared contracts and the workspace module each declare the same small set of
// value types (locations, diagnostics, errors, limits, loaded files, settings keys).
// The two sets must stay distinct types that never convert into each other, so each
// type is written once as a template over the tag of the set it belongs to.
struct SharedContracts;

} // namespace CoreTypes
