/*
 * Builds the credit page around an async view of the credits provider. The first data goes through
 * build(), which lays out the fixed parts and ends in setData(); later data goes to setData()
 * alone, which updates the texts and matches the loan cards to the new list. Presses on a card
 * come back through callbacks that open the sheets or close the credit.
 */
#include "screens/credit/credit_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/formats.h"
#include "screens/credit/credit_sheets.h"
#include "screens/credit/loan.h"
#include "screens/section.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/page_blocks.h"
#include "widgets/responsive.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"

// A static object, so its constructor registers the section while the program's statics are
// initialised, with no call from elsewhere. The factory ignores its arguments.
static SectionRegistration registration(QStringLiteral("credit"),
                                        [](const Section &, const QString &, GoFn) { return new CreditScreen; });

CreditScreen::CreditScreen(QWidget *parent) : KitPage(QStringLiteral("Кредит"), parent)
{
    setObjectName(QStringLiteral("creditScreen"));
    setSubtitle(QStringLiteral("Кредиты и рассрочки клуба"));

    _view = AsyncView::make<Credits>(
        &creditsProvider(), [this](const Credits &credits) { return build(credits); },
        [this](QWidget *, const Credits &credits) { setData(credits); });
    _view->setLook(AsyncView::Look::Block);
    _view->setErrorKey(QStringLiteral("crError"));
    _view->setRetryShown(false);
    addBlock(_view, {.reveal = false, .gapAfter = 0});

    readAgainOnF5(this, [] { creditsProvider().refresh(); });
}

QWidget *CreditScreen::build(const Credits &credits)
{
    auto *content = new QWidget;
    auto *column = plainColumn(content, Tl::Gap::block);

    auto *figure = new QWidget;
    auto *figureColumn = plainColumn(figure, Tl::Gap::tight);
    figureColumn->addWidget(textLabel(QStringLiteral("Осталось вернуть по всем кредитам"),
                                      Tl::Text::mutedLabel));
    _debts = textLabel(QString(), Tl::Text::statFigure);
    _debts->setObjectName(QStringLiteral("crDebts"));
    figureColumn->addWidget(_debts);
    BtnLook filled;
    filled.primary = true;
    // No credit is passed, which makes the form start a new one instead of editing.
    auto *add = new Btn(newCreditTitle(), [this] { editCredit(this, std::nullopt); }, filled);
    add->setObjectName(QStringLiteral("crAdd"));
    auto *head = new TlCard(new HeadRow(figure, {add}));
    head->setObjectName(QStringLiteral("crHead"));
    head->setHighlight(true);
    column->addWidget(head);

    _bankNotice = new TlCard(textLabel(QStringLiteral("Orvo Bank ещё не начат — платежи запишутся, а в Orvo Bank попадут, "
                                                      "когда начнёте учёт."),
                                       Tl::Text::label.withColor(Tl::soft), {.wrap = true}));
    _bankNotice->setObjectName(QStringLiteral("crBankNotice"));
    column->addWidget(_bankNotice);

    _empty = new TlCard(new EmptyNote(QStringLiteral(
        "Кредитов нет. Добавьте кредит или рассрочку — платежи будут списываться в Orvo Bank, а ближайший платёж "
        "появится в «Ещё оплатить до конца месяца».")));
    _empty->setObjectName(QStringLiteral("crEmpty"));
    column->addWidget(_empty);

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("crList"));
    _list = plainColumn(list, Tl::Gap::card);
    column->addWidget(list);
    // Cards from an earlier build belong to the earlier content. Forgetting them makes setData()
    // create new ones for this list instead of moving the old ones across.
    _loans.clear();
    // The debts label is still blank and the notices undecided, so the first data is applied
    // before the content is handed over.
    setData(credits);
    return content;
}

void CreditScreen::setData(const Credits &credits)
{
    _debts->setText(money(credits.debts));
    _bankNotice->setVisible(!credits.bankStarted);
    _empty->setVisible(credits.credits.isEmpty());

    // Cards follow their credits in place, in the server's order; a credit
    // gone takes its card along.
    const QPointer<CreditScreen> self(this);
    // The callbacks hold a guarded pointer to the page and do nothing once it is gone. Only new
    // cards receive them; a kept card still has those it was made with.
    Loan::Actions actions;
    actions.pay = [self](const Credit &c) { if (self) payCredit(self, c); };
    actions.edit = [self](const Credit &c) { if (self) editCredit(self, c); };
    actions.close = [self](const Credit &c) { if (self) closeCredit(self, c); };
    actions.cancel = [self](const Credit &c, const CreditPayment &p) { if (self) cancelCreditPayment(self, c, p); };
    QHash<QString, QPointer<Loan>> kept;
    for (int i = 0; i < credits.credits.size(); ++i) {
        const Credit &c = credits.credits.at(i);
        // take() also removes the entry, so what remains in _loans after the loop is exactly the
        // cards whose credits are gone.
        Loan *card = _loans.take(c.id);
        if (card) {
            card->setData(c);
            // The card leaves its old place before going in at i. From A, B, C to C, A: C moves to
            // 0, A to 1, and B, pushed to the end, is deleted below.
            _list->removeWidget(card);
        } else {
            card = new Loan(c, actions);
        }
        _list->insertWidget(i, card);
        kept.insert(c.id, card);
    }
    for (const QPointer<Loan> &gone : std::as_const(_loans))
        delete gone.data();
    _loans = kept;
}
