#pragma once
// The section "orvobank": all of the club's money. Until the director types
// the opening balances the start page stands; then the accounting page: the
// channels and wallets, the blocks of the club's money, and the history,
// with the transfer, income, expense and fee buttons beside the title.
//
// The state and the shift feed are read again every 60 s on every page of
// the section (OrvoBankRhythm) and after each write; a reload, failed or
// not, keeps the page as it stands. A first read that fails says so, with
// no retry of its own: the next tick reads again.

#include <QPointer>

#include "core/data/orvobank.h"
#include "screens/section.h"
#include "widgets/kit_page.h"

class AsyncView;
class Btn;
class EmptyNote;
class ObOverview;
class ObStartPage;
class QVBoxLayout;

class OrvoBankScreen : public KitPage {
    Q_OBJECT
public:
    explicit OrvoBankScreen(GoFn go, QWidget *parent = nullptr);

    // Opens the moves sheet of a kind over the page (the reconciled wallet
    // for a reconciliation).
    void openMove(const QString &kind, const QString &wallet = {});
    void openReset();

    AsyncView *body() const { return _view; }
    OrvoBankRhythm *rhythm() const { return _rhythm; }
    ObOverview *overview() const { return _overview; }
    ObStartPage *startPage() const { return _start; }
    // Where the later blocks of the accounting page stand, in order.
    QWidget *slot(const QString &name) const;

    // Kept while the section stays open, afresh on the next visit.
    QString histWallet() const { return _histWallet; }
    int histLimit() const { return _histLimit; }
    QString cashScope() const { return _cashScope; }

private:
    QWidget *build();
    bool update(QWidget *view);
    QWidget *buildAccounting(const ObState &state);
    void setAccounting(bool on);
    void syncFailure();
    void openTile(const QString &key);

    GoFn _go;
    OrvoBankRhythm *_rhythm;
    AsyncView *_view;
    EmptyNote *_failed;
    QWidget *_failedCard;
    QList<Btn *> _actions;
    std::optional<bool> _shownStarted;
    QPointer<ObOverview> _overview;
    QPointer<ObStartPage> _start;
    QPointer<QWidget> _accounting;
    QString _histWallet = QStringLiteral("all");
    int _histLimit = 60;
    QString _cashScope = QStringLiteral("all");
};
