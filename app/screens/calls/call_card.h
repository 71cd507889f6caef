#pragma once
// One guest call on «Вызовы»: the PC (or the computer's name), what the
// guest asked, when and how long ago, who is on the way or closed it, and
// the answers "Иду" and "Готово". The card keeps no state: a button posts,
// the calls are read again and the next payload redraws it. The buttons
// have no busy state.

#include <QColor>

#include "core/data/calls.h"
#include "widgets/tone_card.h"

class CallCard : public ToneCard {
    Q_OBJECT
public:
    explicit CallCard(const Call &call, QWidget *parent = nullptr);

    // Amber while the guest waits, bronze while someone goes, dark once done.
    static QColor toneOf(const Call &call);
};
