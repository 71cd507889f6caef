#pragma once
// "% Комиссии банка и запас": the banks' fee and settlement days of POS,
// Kaspi and Freedom, and the untouchable reserve the analyst never advises
// going below. Saving checks channel by channel, the fee before the days,
// and the page reads again.

#include <QMap>

#include "core/data/orvobank.h"
#include "widgets/sheet_form.h"

class FloatingField;
class MoneyField;

class ObFeesSheet : public SheetForm {
    Q_OBJECT
public:
    explicit ObFeesSheet(const ObSettings &settings, QWidget *parent = nullptr);
    const ObFeesDraft &draft() const { return _draft; }

private:
    ObFeesDraft _draft;
};
