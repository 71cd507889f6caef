#include "screens/cash/open_shift_view.h"
#include "screens/section.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/data/roles.h"
#include "core/figures.h"
#include "core/formats.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shift.h"
#include "core/theme.h"
#include "widgets/money_field.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"

namespace {

constexpr TextLook kCentred{.wrap = true, .align = Qt::AlignCenter};

bool mayOpen()
{
    return may(sessionController().session().me, Right::openShift);
}

} // namespace

QString OpenShiftView::initialCount(qint64 defaultOpeningCash)
{
    if (defaultOpeningCash <= 0)
        return {};
    return fieldDigits(defaultOpeningCash);
}

QString OpenShiftView::startCount(const std::optional<ClosedShift> &lastClosed, qint64 defaultOpeningCash)
{
    // The drawer holds what the close counted: proposing the club's usual
    // float instead would have the note below scold a figure nobody typed.
    if (lastClosed && lastClosed->countedCash)
        return fieldDigits(*lastClosed->countedCash);
    return initialCount(defaultOpeningCash);
}

QString OpenShiftView::lastClosedLine(const std::optional<ClosedShift> &lastClosed, bool withCash)
{
    if (!lastClosed)
        return QStringLiteral("Это первая смена в Tillora 2.0");
    // The count left out of the answer is not known here: no figure, not ₸ 0.
    if (!withCash || !lastClosed->countedCash)
        return QStringLiteral("Прошлая смена №%1 закрыта %2").arg(lastClosed->number, ddmmHhmm(lastClosed->closedAt));
    return QStringLiteral("Прошлая смена №%1 закрыта %2, в кассе оставили %3")
        .arg(lastClosed->number, ddmmHhmm(lastClosed->closedAt), money(*lastClosed->countedCash));
}

OpenShiftView::OpenShiftView(QWidget *parent) : KitPage(QString(), parent)
{
    setObjectName(QStringLiteral("OpenShiftView"));
    setMaxWidth(Tl::stateCardMaxWidth);

    _card = new TlCard;
    _card->setHighlight(true);
    _card->setPadding(Tl::stateCardPadding);
    auto *body = _card->body();
    body->setSpacing(0);
    body->addWidget(textLabel(QStringLiteral("Смена закрыта"), Tl::Text::stateTitle, kCentred, _card));
    body->addSpacing(Tl::Gap::note);
    _lastLine = textLabel(QString(), Tl::Text::mutedBody, kCentred, _card);
    _lastLine->setObjectName(QStringLiteral("lastClosed"));
    body->addWidget(_lastLine);
    _noRight = textLabel(QStringLiteral("Открыть смену может кассир или оператор"),
                         Tl::Text::mutedBody, kCentred, _card);
    _noRight->setContentsMargins(0, Tl::Gap::card, 0, 0);
    body->addWidget(_noRight);
    addBlock(_card, {.reveal = false, .gapAfter = Tl::Gap::card});
    // The cashier's invoice notices, 14 below the card, as narrow as it.
    if (QWidget *notices = placedLinkBlock(PlacedLinkKey::InvoiceNotices, {}))
        addBlock(notices, {.reveal = false, .gapAfter = Tl::Gap::card});

    sync();
    shiftProvider().watch(this, [this] { sync(); });
    sessionProvider().watch(this, [this] { sync(); });
    // Right after sign-in the shift may answer before the club's settings:
    // the count then takes the default once they arrive, unless the cashier
    // has typed in it already (an edit, even one that emptied it, is theirs).
    _countSeeded = settingsProvider().hasValue();
    if (!_countSeeded) {
        settingsProvider().watch(this, [this] {
            if (_countSeeded || !settingsProvider().hasValue())
                return;
            _countSeeded = true;
            seedCount();
        });
    }
}

QString OpenShiftView::leftNote(const std::optional<ClosedShift> &lastClosed, const QString &count)
{
    // A figure the field refuses compares with nothing.
    const auto counted = typedMoney(count);
    if (!lastClosed || !lastClosed->countedCash || !counted || *counted == *lastClosed->countedCash)
        return {};
    const qint64 gap = *counted - *lastClosed->countedCash;
    return (gap < 0 ? QStringLiteral("Меньше, чем оставили, на ") : QStringLiteral("Больше, чем оставили, на "))
           + money(gap < 0 ? -gap : gap);
}

void OpenShiftView::seedCount()
{
    if (!_count || _countTyped)
        return;
    const std::optional<ClosedShift> last = shiftController().state().lastClosed;
    // Without a last close the club's default fills it once the settings are in.
    if (!last && !_countSeeded)
        return;
    const QString start = startCount(last, clubSettings().defaultOpeningCash);
    if (_count->text() != start)
        _count->setText(start);
    syncLeftNote();
}

void OpenShiftView::syncLeftNote()
{
    if (!_leftNote)
        return;
    const QString note = leftNote(shiftController().state().lastClosed, _count->text());
    _leftNote->setText(note);
    _leftNote->setVisible(!note.isEmpty());
}

void OpenShiftView::sync()
{
    _lastLine->setText(lastClosedLine(shiftController().state().lastClosed,
                                      seesShiftMoney(sessionController().session().me)));
    seedCount();
    syncLeftNote();
    const bool can = mayOpen();
    if (can && !_countBlock)
        buildCountBlock();
    if (_countBlock)
        _countBlock->setVisible(can);
    _noRight->setVisible(!can);
}

void OpenShiftView::buildCountBlock()
{
    _countBlock = new SheetForm(QStringLiteral("Пересчитайте наличные в ящике"), QStringLiteral("Открыть смену"), _card);
    _countBlock->setObjectName(QStringLiteral("openShiftForm"));
    _countBlock->setSubmitKey(QStringLiteral("openShift"));
    _countBlock->setBusyText(QStringLiteral("Открываю…"));
    _countBlock->setEmbedded();
    _countBlock->setContentsMargins(0, Tl::Gap::tabs, 0, 0);
    _count = new MoneyField({.hint = QStringLiteral("₸ 0"), .big = true, .fieldKey = QStringLiteral("openingCash")});
    _count->setText(startCount(shiftController().state().lastClosed, clubSettings().defaultOpeningCash));
    // The field's own reformatting resets isModified: keep a flag of our own.
    connect(_count, &MoneyField::changed, this, [this] {
        _countTyped = true;
        syncLeftNote();
    });
    _countBlock->addField(_count, QStringLiteral("count"));
    _leftNote = textLabel(QString(), Tl::Text::label.withColor(Tl::amber), kCentred);
    _leftNote->setObjectName(QStringLiteral("openLeftNote"));
    _leftNote->hide();
    _countBlock->addField(_leftNote);
    syncLeftNote();
    _countBlock->setOnSubmit([this] { return send(); });
    _card->body()->addWidget(_countBlock);
}

bool OpenShiftView::busy() const { return _countBlock && _countBlock->busy(); }

std::optional<QString> OpenShiftView::error() const
{
    return _countBlock ? _countBlock->error() : std::nullopt;
}

void OpenShiftView::open()
{
    if (_countBlock)
        _countBlock->submit();
}

QCoro::Task<std::optional<Refusal>> OpenShiftView::send()
{
    const auto amount = _count->amount();
    if (!amount)
        co_return Refusal(QStringLiteral("Пересчитайте наличные в ящике и введите сумму"), QStringLiteral("count"));
    // On success the reloaded shift is open and this card goes away.
    co_await shiftController().open(*amount);
    co_return std::nullopt;
}
