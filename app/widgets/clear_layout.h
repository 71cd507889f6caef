#pragma once
// The kit's one way to empty a layout before it is filled again, or to drop
// one row of a list kept by id.

class QLayout;
class QWidget;

// Takes every item out of layout but the last `keepLast` (a closing stretch):
// widgets leave the widget tree at once and are freed on the next turn of the
// event loop, since the rebuild often runs inside a signal of one of them;
// nested layouts are emptied the same way; spacers go.
void clearLayout(QLayout *layout, int keepLast = 0);

// The same for one widget a list no longer shows (a row kept by id whose
// record went): out of its layout and the tree now, freed on the next turn.
void dropLater(QWidget *widget);
