#pragma once

#include <QList>
#include <QRect>

// Where a window stored at `stored` goes now, given the available areas of the screens
// (the primary one first). A placement whose title bar can still be grabbed on some
// screen stays as it is; one left on a screen that is gone (or never reachable) moves
// onto the screen it overlaps most, else the primary one, shrunk to fit when larger.
QRect PlacementOnScreen(const QRect& stored, const QList<QRect>& screens);
