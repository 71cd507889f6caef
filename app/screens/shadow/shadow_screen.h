#pragma once
// The owner's page "Сверка с текущей Tillora", pushed from the account
// menu: for each closed shift the cash that should be in the drawer as the
// desk stored it and as Tillora 2.0 recomputes it. The summary card, then
// one line a shift, through AsyncView: a failed read stands in place of the
// data (a tap reads again) until a later read succeeds.

#include <QPointer>

#include "core/data/shadow.h"
#include "widgets/pushed_page.h"

class AsyncView;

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

    AsyncView *view() const { return _view; }

private:
    static QWidget *build(const ShadowPayload &payload);

    AsyncView *_view;
};
