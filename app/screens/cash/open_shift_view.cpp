#include "screens/cash/open_shift_view.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/formats.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shift.h"
#include "core/theme.h"
#include "widgets/button_styles.h"
#include "widgets/money_field.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"

namespace {

constexpr TextLook kCentred{.wrap = true, .align = Qt::AlignCenter};

bool mayOpen()
{
    const Session s = sessionController().session();
    return s.me && s.me->can(QStringLiteral("cash:open_shift"));
}

} // namespace

QString OpenShiftView::initialCount(qint64 defaultOpeningCash)
{
    if (defaultOpeningCash <= 0)
        return {};
    return fieldDigits(defaultOpeningCash);
}

QString OpenShiftView::lastClosedLine(const std::optional<ClosedShift> &lastClosed)
{
    if (!lastClosed)
        return QStringLiteral("Это первая смена в Tillora 2.0");
    return QStringLiteral("Прошлая смена №%1 закрыта %2, в кассе оставили %3")
        .arg(lastClosed->number, ddmmHhmm(lastClosed->closedAt), money(lastClosed->countedCash));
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
    _lastLine = textLabel(QString(), Tl::Text::body.withColor(Tl::muted), kCentred, _card);
    _lastLine->setObjectName(QStringLiteral("lastClosed"));
    body->addWidget(_lastLine);
    _noRight = textLabel(QStringLiteral("Открыть смену может кассир или оператор"),
                         Tl::Text::body.withColor(Tl::muted), kCentred, _card);
    _noRight->setContentsMargins(0, Tl::Gap::card, 0, 0);
    body->addWidget(_noRight);
    // The cashier's invoice notices go 14 below the card once purchasing has them.
    addBlock(_card, {.reveal = false, .gapAfter = Tl::Gap::card});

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
            if (_count && !_countTyped)
                _count->setText(initialCount(clubSettings().defaultOpeningCash));
        });
    }
}

void OpenShiftView::sync()
{
    _lastLine->setText(lastClosedLine(shiftController().state().lastClosed));
    const bool can = mayOpen();
    if (can && !_countBlock)
        buildCountBlock();
    if (_countBlock)
        _countBlock->setVisible(can);
    _noRight->setVisible(!can);
}

void OpenShiftView::buildCountBlock()
{
    _countBlock = new QWidget(_card);
    auto *col = new QVBoxLayout(_countBlock);
    col->setContentsMargins(0, Tl::Gap::tabs, 0, 0);
    col->setSpacing(0);
    col->addWidget(textLabel(QStringLiteral("Пересчитайте наличные в ящике"), Tl::Text::titleBold, kCentred, _countBlock));
    col->addSpacing(Tl::Gap::head);
    _count = new MoneyField({.hint = QStringLiteral("₸ 0"), .big = true, .fieldKey = QStringLiteral("openingCash")},
                            _countBlock);
    _count->setText(initialCount(clubSettings().defaultOpeningCash));
    // The field's own reformatting resets isModified: keep a flag of our own.
    connect(_count, &MoneyField::changed, this, [this] { _countTyped = true; });
    connect(_count, &QLineEdit::returnPressed, this, &OpenShiftView::open);
    col->addWidget(_count);
    _errorLine = textLabel(QString(), Tl::Text::label.withColor(Tl::red), kCentred, _countBlock);
    _errorLine->setObjectName(QStringLiteral("openError"));
    _errorLine->setContentsMargins(0, Tl::Gap::head, 0, 0);
    _errorLine->hide();
    col->addWidget(_errorLine);
    col->addSpacing(Tl::Gap::block);
    _button = new QPushButton(QStringLiteral("Открыть смену"), _countBlock);
    _button->setObjectName(QStringLiteral("openShift"));
    applyFilledButton(_button);
    connect(_button, &QPushButton::clicked, this, &OpenShiftView::open);
    col->addWidget(_button);
    _card->body()->addWidget(_countBlock);
}

void OpenShiftView::open()
{
    if (_busy)
        return;
    const auto amount = parseMoney(_count ? _count->text() : QString());
    if (!amount) {
        setError(QStringLiteral("Пересчитайте наличные в ящике и введите сумму"));
        return;
    }
    _open(*amount);
}

QCoro::Task<> OpenShiftView::_open(qint64 amount)
{
    setBusy(true);
    setError(std::nullopt);
    QPointer<OpenShiftView> self(this);
    std::optional<QString> failure;
    try {
        co_await shiftController().open(amount);
    } catch (const std::exception &e) {
        failure = errorText(e);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    // On success the reloaded shift is open and this card goes away.
    if (failure) {
        setBusy(false);
        setError(failure);
    }
}

void OpenShiftView::setBusy(bool busy)
{
    _busy = busy;
    if (!_button)
        return;
    _button->setEnabled(!busy);
    _button->setText(busy ? QStringLiteral("Открываю…") : QStringLiteral("Открыть смену"));
}

void OpenShiftView::setError(std::optional<QString> error)
{
    _error = std::move(error);
    if (!_errorLine)
        return;
    _errorLine->setText(_error.value_or(QString()));
    _errorLine->setVisible(_error.has_value());
}
