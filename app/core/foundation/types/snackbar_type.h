#pragma once

namespace velmora {

/// The kind of a toast or snackbar; it picks the border colour.
enum class SnackbarType { error, success, info };

} // namespace velmora
