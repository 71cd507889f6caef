/*
 * Runs one form for four kinds of money move; the kind decides which wallet boxes and lines the
 * constructor creates. Each edit of a wallet or the amount is written into _move and followed by
 * changed(), which redraws the derived lines and, except for a reconciliation, calls ask(). That
 * restarts a timer whose end starts askNow(), and the answer is shown only if it still fits the
 * form. Saving goes through send(), which checks _move, posts a copy of it and reports on the page
 * behind the sheet.
 */
#include "screens/orvobank/ob_move_sheet.h"

#include <QComboBox>
#include <QLabel>
#include <QShowEvent>

#include "core/errors.h"
#include "core/formats.h"
#include "core/theme.h"
#include "screens/orvobank/ob_parts.h"
#include "widgets/form_fields.h"
#include "widgets/icons.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

namespace {

QString noteLabel(const QString &kind)
{
    return kind == ObMoveKind::expense ? QStringLiteral("На что *") : QStringLiteral("Комментарий");
}

QString noteHint(const QString &kind)
{
    if (kind == ObMoveKind::transfer)
        return QStringLiteral("Например: перевёл себе на карту");
    if (kind == ObMoveKind::income)
        return QStringLiteral("Например: личные деньги, вернули долг");
    if (kind == ObMoveKind::expense)
        return QStringLiteral("Например: ремонт ПК, личные нужды");
    // Reached by a reconciliation, the one kind not tested above.
    return QStringLiteral("Например: по выписке Kaspi на 09:00");
}

// One full-width drop-down of wallets, each as its emoji and name.
QComboBox *walletBox(const QString &key, const QStringList &wallets, const QString &value)
{
    auto *box = new QComboBox;
    box->setObjectName(key);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The width follows the ten characters set below and not the longest wallet name, so a long
    // name cannot push the sheet wider.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(10);
    for (const QString &w : wallets) {
        const QString emoji = ObWallet::emoji(w);
        // Without an emoji font the name stands alone, never after an empty box.
        const QString mark = fontDraws(box->font(), emoji) ? emoji + QLatin1Char(' ') : QString();
        // The wallet's key travels as item data; the handlers read that back and never the visible
        // text, which changes with the font.
        box->addItem(mark + ObWallet::name(w), w);
    }
    // findData gives -1 for a value that is not in the list, and the first wallet is selected
    // then.
    box->setCurrentIndex(std::max(0, box->findData(value)));
    return box;
}

} // namespace

ObMoveSheet::ObMoveSheet(const ObState &state, const QString &kind, const QString &wallet, QWidget *parent)
    : SheetForm(obDrawable(obMoveTitle(kind), Tl::Text::sheetTitle.font()), QStringLiteral("Сохранить"), parent),
      _state(state),
      _move(ObMove::opened(kind, wallet))
{
    setObjectName(QStringLiteral("obMoveSheet"));
    setSubmitKey(QStringLiteral("obMoveSubmit"));
    _askTimer.setObjectName(QStringLiteral("obMoveAsk"));
    _askTimer.setSingleShot(true);
    _askTimer.setInterval(kAskDelayMs);
    connect(&_askTimer, &QTimer::timeout, this, [this] { askNow(); });

    const bool reconcile = kind == ObMoveKind::reconcile;
    if (reconcile) {
        addField(hintLabel(QStringLiteral(
            "Если в банке (приложение Kaspi, Freedom) или под кроватью денег не столько, сколько считает Orvo Bank — "
            "впишите, сколько на самом деле. Orvo Bank поставит точный остаток и запишет разницу в историю.")));
        QComboBox *box = walletBox(QStringLiteral("obWallet"), obMoveWallets(kind, QStringLiteral("wallet")), _move.wallet);
        // activated comes from the user's choice only, not from setCurrentIndex, and it also comes
        // when the same entry is picked again.
        connect(box, &QComboBox::activated, this, [this, box](int i) {
            _move.wallet = box->itemData(i).toString();
            changed();
        });
        addField(labelledField(QStringLiteral("Кошелёк"), box), QStringLiteral("wallet"));
        _balance = hintLabel(QString(), QStringLiteral("obBalance"));
        addField(_balance);
        addField(new FieldLabel(QStringLiteral("Сколько на самом деле *")));
    } else {
        // Money put in has no source box and an expense has no target box; a transfer gets both.
        if (kind != ObMoveKind::income) {
            QComboBox *box = walletBox(QStringLiteral("obFrom"), obMoveWallets(kind, QStringLiteral("from")), _move.from);
            connect(box, &QComboBox::activated, this, [this, box](int i) {
                _move.from = box->itemData(i).toString();
                changed();
            });
            addField(labelledField(kind == ObMoveKind::expense ? QStringLiteral("Откуда ушли деньги")
                                                                : QStringLiteral("Откуда"),
                                   box),
                     QStringLiteral("from"));
        }
        if (kind != ObMoveKind::expense) {
            QComboBox *box = walletBox(QStringLiteral("obTo"), obMoveWallets(kind, QStringLiteral("to")), _move.to);
            connect(box, &QComboBox::activated, this, [this, box](int i) {
                _move.to = box->itemData(i).toString();
                changed();
            });
            addField(labelledField(kind == ObMoveKind::income ? QStringLiteral("Куда внести") : QStringLiteral("Куда"),
                                   box),
                     QStringLiteral("to"));
        }
        addField(new FieldLabel(QStringLiteral("Сумма *")));
    }

    MoneyField::Options o;
    o.autofocus = true;
    o.fieldKey = QStringLiteral("obAmount");
    _amount = new MoneyField(o);
    connect(_amount, &MoneyField::changed, this, [this](const QString &text) {
        _move.amountText = text;
        changed();
    });
    addField(_amount, QStringLiteral("amount"));

    if (kind == ObMoveKind::transfer) {
        _preview = hintLabel(QString(), QStringLiteral("obPreview"));
        addField(_preview);
    }
    if (kind == ObMoveKind::transfer || kind == ObMoveKind::expense) {
        _short = textLabel(QString(), Tl::Text::note.withColor(Tl::red), {.wrap = true});
        _short->setObjectName(QStringLiteral("obShort"));
        _short->hide();
        addField(_short);
    }
    // Created for every kind so that showAdvice() needs no null test. For a reconciliation it
    // stays hidden, as changed() never calls ask() there.
    _adviceBox = new ObAdviceBox;
    _adviceBox->hide();
    addField(_adviceBox);

    _note = new FloatingField(noteLabel(kind));
    _note->setObjectName(QStringLiteral("obNote"));
    _note->setPlaceholderText(noteHint(kind));
    _note->setMaxLength(200);
    // The note is stored without calling changed(): no question depends on it, so typing a comment
    // does not restart the advice timer.
    connect(_note, &QLineEdit::textChanged, this, [this](const QString &t) { _move.note = t; });
    addField(_note, QStringLiteral("note"));
    if (kind == ObMoveKind::expense)
        addField(hintLabel(QStringLiteral("Оплаты в «Ежемесячных платежах» и квитанции поставщиков уже попадают сюда "
                                          "сами — вписывать их не нужно.")));

    setOnSubmit([this] { return send(); });
    // Asked after a lost answer: the wallets behind show what was booked.
    setOnDoubt([] { orvoBankProvider().refresh(); });
    // Fills the derived lines for the opening state. It has to come after the fields, because
    // ask() can reach showAdvice(), which uses _adviceBox.
    changed();
}

void ObMoveSheet::showEvent(QShowEvent *event)
{
    SheetForm::showEvent(event);
    SheetHost *host = SheetHost::of(this);
    // A sheet can be shown more than once, and the comparison keeps the same host from being
    // connected twice. _closed is never set back, so after the first closing ask() starts no timer
    // and a late answer is dropped.
    if (host && host != _host) {
        // However the sheet closes, no advice is asked after it.
        _host = host;
        connect(host, &SheetHost::closed, this, [this] {
            _closed = true;
            _askTimer.stop();
        });
    }
}

QString ObMoveSheet::preview() const { return _preview ? _preview->text() : QString(); }
QString ObMoveSheet::balanceLine() const { return _balance ? _balance->text() : QString(); }
// isHidden() tells whether the label itself was hidden; isVisible() would also be false while the
// sheet is not on screen.
QString ObMoveSheet::shortLine() const { return _short && !_short->isHidden() ? _short->text() : QString(); }

// Lines the kind does not have are null and skipped. The balances come from _state, taken when the
// sheet opened and not re-read here.
void ObMoveSheet::changed()
{
    if (_preview)
        _preview->setText(obTransferPreview(_state, _move));
    if (_balance)
        _balance->setText(QStringLiteral("По учёту Orvo Bank сейчас: ") + money(_state.balance(_move.wallet)));
    if (_short) {
        // Told at once, in the words the save would be refused with.
        const auto shortText = obMoveShort(_state, _move);
        _short->setText(shortText.value_or(QString()));
        _short->setVisible(shortText.has_value());
    }
    if (_move.kind != ObMoveKind::reconcile)
        ask();
}

bool ObMoveSheet::adviceDue() const
{
    // More than the wallet holds: the warning stands instead of any advice.
    return obAdviceAsks(_move) && !obMoveShort(_state, _move);
}

// This triple is the identity of a question: askNow() compares the one it started with to the
// current one. The note is left out, so editing it does not make an answer old.
ObMoveSheet::Asked ObMoveSheet::asked() const { return {_move.amount(), _move.from, _move.to}; }

void ObMoveSheet::ask()
{
    // Stopped before any test, so a question no longer due is dropped along with its timer. Typing
    // 5, 50, 500 with less than 400 ms between the keys asks once, for 500.
    _askTimer.stop();
    if (_closed)
        return;
    if (adviceDue()) {
        // An advice about another amount is no verdict on this one: none
        // shows until the answer for it comes.
        if (_adviceFor != asked()) {
            // Not reached when the question is unchanged, as when the same wallet is picked again;
            // the advice then stays up while it is asked anew.
            _advice.clear();
            _adviceFor.reset();
            showAdvice();
        }
        _askTimer.start();
        return;
    }
    _advice.clear();
    _adviceFor.reset();
    showAdvice();
}

QCoro::Task<> ObMoveSheet::askNow()
{
    // The sheet can be destroyed during the wait, so after co_await members are touched only once
    // self has been tested. The question is a local copy for the same reason, and to compare with.
    QPointer<ObMoveSheet> self(this);
    const Asked question = asked();
    ObAdvice answer;
    bool failed = false;
    try {
        // Only the amount is sent. The wallets still belong to the question, because the text made
        // from the answer depends on the balance of the one the money leaves.
        answer = co_await loadObAdvice(question.amount);
    } catch (...) {
        failed = true;
    }
    // Advice is a hint: a failure says nothing, but leaves no verdict about
    // the amount standing either.
    if (failed) {
        // If the form has moved on, the advice state is left to the newer question.
        if (self && asked() == question) {
            _advice.clear();
            _adviceFor.reset();
            showAdvice();
        }
        co_return;
    }
    // An answer about another amount or other wallets than the sheet holds
    // now is an old one: a newer question is on its way or none is due.
    if (!self || _closed || !adviceDue() || asked() != question)
        co_return;
    _bad = !answer.ok;
    // Never more offered than the wallet it leaves holds.
    _advice = obAdviceText(question.amount, answer, _state.balance(_move.from));
    _adviceFor = question;
    showAdvice();
}

void ObMoveSheet::showAdvice()
{
    // Empty text hides the box and skips setAdvice, so _bad counts only while there is a text.
    _adviceBox->setVisible(!_advice.isEmpty());
    if (!_advice.isEmpty())
        _adviceBox->setAdvice(_advice, _bad);
}

QCoro::Task<std::optional<Refusal>> ObMoveSheet::send()
{
    // A refusal returns before anything is posted, and the form stays as it was.
    if (auto refused = obMoveCheck(_move))
        co_return refused;
    QPointer<ObMoveSheet> self(this);
    SheetHost *host = SheetHost::of(this);
    // Looked up before the wait, since afterwards the sheet may be gone and could no longer lead
    // to its host. The guarded pointer lets the result be told on the page without the sheet.
    QPointer<QWidget> page = host ? host->context() : nullptr;
    // A copy, so edits made during the wait change neither what is posted nor the kind named in
    // the message.
    const ObMove move = _move;
    const std::optional<qint64> difference = co_await postObMove(move);
    // Booked: a later sheet's move is another one.
    if (self)
        _move.clientId = newClientId();
    if (page)
        sayOn(page, obMoveDone(move.kind, difference));
    co_return std::nullopt;
}
