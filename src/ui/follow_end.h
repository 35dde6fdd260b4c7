#pragma once

class QAbstractScrollArea;

// Keeps a growing view (the journal) on its newest line: whenever its content grows or
// the view is resized or shown, it scrolls to the end, unless the user has scrolled away
// from the end to read something; scrolling back to the end follows again. Lines
// added while the view is hidden or not laid out yet count as followed.
void FollowEnd(QAbstractScrollArea* view);
