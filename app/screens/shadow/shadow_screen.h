#pragma once
// The owner's page "Сверка с текущей Tillora", pushed from the account
// menu: for each closed shift the cash that should be in the drawer as the
// desk stored it and as Tillora 2.0 recomputes it. The summary card, then
// one line a shift; a failed read shows its text in red with «Повторить»
// in place of the data until a later read succeeds.

#include <QPointer>

#include "core/data/shadow.h"
#include "widgets/pushed_page.h"

class LazyGrid;
class QLabel;
class QVBoxLayout;
class Spinner;
class TlCard;

// The card of one shift.
class ShadowRowCard : public QWidget {
    Q_OBJECT
public:
    explicit ShadowRowCard(const ShadowRow &row, QWidget *parent = nullptr);
};

class ShadowScreen : public PushedPage {
    Q_OBJECT
public:
    explicit ShadowScreen(QWidget *context);

    // Reads the shifts again, keeping what is shown until the answer lands.
    void load();

    // The summary's lines as shown, in order.
    static QStringList summaryLines(const ShadowPayload &payload);

private:
    void sync();
    void setData(const ShadowPayload &payload);

    QWidget *_error;
    QLabel *_errorText;
    Spinner *_spinner;
    QWidget *_data;
    QVBoxLayout *_summary;
    TlCard *_card;
    LazyGrid *_rows;
    std::optional<ShadowPayload> _shown;
};
