#pragma once

#include <QIcon>

namespace palvex {

// The palette's button pictures (1 ... 18), painted by the program itself.
QIcon pakkiPicture(int button);

} // namespace palvex
