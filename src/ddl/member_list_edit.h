#pragma once

class QLineEdit;

// The "..." of an ENUM or SET member text: the members one per line in a box; on OK the
// edit gets them back as one member line ('a,b','it''s').
void EditMemberList(QLineEdit* edit);
