#pragma once

class QIcon;
class QPixmap;

namespace veilpost {

// The program's picture: a sealed envelope on a blue tile, its address hidden behind "&#".
[[nodiscard]] QPixmap programPixmap(int size);
// The same picture in the usual icon sizes.
[[nodiscard]] QIcon programIcon();

} // namespace veilpost
