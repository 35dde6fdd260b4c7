#pragma once

class QWidget;

// Makes the label of every form row the buddy of its field (the field itself, or the first
// control that takes the focus inside it), where the label has no such buddy yet: a screen reader
// then announces the field by its label, and the label's mnemonic moves the focus there.
// A field inside a panel of its row (where readers do not look for the label) gets the
// label's text as its accessible name. TranslateDialog runs it for every dialog.
void LinkFormLabels(QWidget* root);
