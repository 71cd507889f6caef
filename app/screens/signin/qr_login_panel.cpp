/*
 * Shows a QR code for signing in with a phone and keeps it current. A one-second timer drives
 * tick(), which counts down, redraws and starts two coroutines: fetch() obtains a code and
 * restarts the count, poll() asks whether that code was approved. fetch() leaves either a code or
 * an error text in the fields, and render() turns the fields into the picture and the line below
 * it. The flags _fetching and _polling keep each kind of request to one at a time.
 */
#include "screens/signin/qr_login_panel.h"

#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/qr_image.h"
#include "core/session.h"
#include "core/theme.h"
#include "screens/signin/login_card.h"
#include "screens/signin/login_screen.h"
#include "screens/signin/signin_parts.h"
#include "widgets/btn.h"
#include "widgets/skeleton.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"

namespace {

constexpr int kBoxPadding = 14;
constexpr int kBoxRadius = 16;

// The white rounded box the code stands on.
class WhiteBox : public QWidget {
public:
    WhiteBox()
    {
        setFixedSize(QrLoginPanel::kBoxSide, QrLoginPanel::kBoxSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()), kBoxRadius, kBoxRadius);
    }
};

} // namespace

QrLoginPanel::QrLoginPanel(std::function<void()> onBack, QWidget *parent) : QWidget(parent), _onBack(std::move(onBack))
{
    setObjectName(QStringLiteral("qrLoginPanel"));
    auto *col = plainColumn(this);
    col->addWidget(signinLabel(QStringLiteral("Вход по QR-коду"), 26, QFont::Bold, Tl::text));
    col->addSpacing(Tl::Gap::section);

    auto *box = new WhiteBox;
    // render() picks the placeholder by index 0, so the skeleton must be added before the image
    // label.
    _box = new QStackedLayout(box);
    _box->setContentsMargins(kBoxPadding, kBoxPadding, kBoxPadding, kBoxPadding);
    auto *skeleton = new PageSkeleton;
    skeleton->setObjectName(QStringLiteral("qrLoading"));
    _box->addWidget(skeleton);
    _image = new QLabel;
    _image->setObjectName(QStringLiteral("qrImage"));
    _image->setAlignment(Qt::AlignCenter);
    _box->addWidget(_image);
    col->addWidget(box, 0, Qt::AlignHCenter);
    col->addSpacing(Tl::Gap::line);

    _line = signinLabel(QString(), Tl::Text::mutedNote);
    _line->setObjectName(QStringLiteral("qrCountdown"));
    col->addWidget(_line);
    col->addSpacing(Tl::Gap::section);

    auto *card = new TlCard;
    card->setObjectName(QStringLiteral("qrSteps"));
    card->setPadding(16);
    card->body()->setSpacing(Tl::Gap::item);
    card->body()->addWidget(signinLabel(QStringLiteral("1. Откройте Tillora на телефоне, где вы уже вошли"),
                                        Tl::Text::label.withColor(Tl::soft), Qt::AlignLeft));
    card->body()->addWidget(signinLabel(QStringLiteral("2. «Ещё» → «Войти на компьютере по QR»"),
                                        TextStyle(13, QFont::Bold, Tl::text), Qt::AlignLeft));
    card->body()->addWidget(signinLabel(QStringLiteral("3. Наведите камеру на этот код и нажмите «Да, войти»"),
                                        Tl::Text::label.withColor(Tl::soft), Qt::AlignLeft));
    col->addWidget(card);
    col->addSpacing(Tl::Gap::head);
    col->addWidget(cardTextButton(QStringLiteral("Назад"), QStringLiteral("qrBack"), [this] {
                       if (_onBack)
                           _onBack();
                   }),
                   0, Qt::AlignHCenter);

    _ticker.setObjectName(QStringLiteral("qrLoginTick"));
    _ticker.setInterval(1000);
    connect(&_ticker, &QTimer::timeout, this, &QrLoginPanel::tick);
    _ticker.start();
    // Drawn before the first request, so the skeleton and a countdown of 60 already stand while
    // the code is on its way.
    render();
    fetch();
}

// After a fresh code at 60, the second tick gives 58, the first even second on which a poll may
// start; the last is 2, as 0 renews the code. A fetch that fails from here leaves the countdown
// below 1, so the next tick tries again.
void QrLoginPanel::tick()
{
    --_countdown;
    if (_countdown < 1) {
        // The code ran out: the placeholder shows until a new one arrives.
        _code.reset();
        render();
        if (!_fetching)
            fetch();
        return;
    }
    render();
    if (_code && !_polling && _countdown % 2 == 0)
        poll(*_code);
}

// Nobody awaits this task, so the panel can be destroyed while the request runs. The QPointer
// shows that, and after co_await no member may be touched before it is checked.
QCoro::Task<> QrLoginPanel::fetch()
{
    QPointer<QrLoginPanel> self(this);
    _fetching = true;
    std::optional<QString> code;
    QString failure;
    try {
        code = co_await sessionController().qrNew(deviceName());
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    _fetching = false;
    if (code) {
        _code = code;
        _countdown = kCodeSeconds;
        _error.clear();
    } else {
        _error = failure;
    }
    render();
}

QCoro::Task<> QrLoginPanel::poll(QString code)
{
    QPointer<QrLoginPanel> self(this);
    _polling = true;
    bool expired = false;
    try {
        // Approved: the root view replaces the sign-in screen, and this panel
        // with it. A panel gone meanwhile signs nobody in.
        co_await sessionController().qrPoll(code, this);
    } catch (...) {
        const auto api = asApiError(std::current_exception());
        expired = api && api->message == QLatin1String("expired");
        // Anything else: the next even second polls again.
    }
    if (!self)
        co_return;
    _polling = false;
    // tick() may have asked for a new code while this poll was waiting, so a second request is
    // held back.
    if (expired && !_fetching)
        fetch();
}

void QrLoginPanel::render()
{
    if (_code) {
        // The ticker calls render() every second; the picture is built only when the code differs
        // from the one already drawn.
        if (_drawn != *_code) {
            _drawn = *_code;
            const int side = kBoxSide - 2 * kBoxPadding;
            const qreal dpr = devicePixelRatioF();
            // The box leaves 240 - 2 * 14 = 212 logical pixels. At a screen scale of 1.5 the image
            // is made 318 pixels wide and marked with that ratio, so it still takes up 212 and
            // stays sharp.
            QImage image = qrImage(*_code, int(side * dpr));
            image.setDevicePixelRatio(dpr);
            _image->setPixmap(QPixmap::fromImage(image));
        }
        _box->setCurrentWidget(_image);
    } else {
        _box->setCurrentIndex(0);
    }
    // An error takes the countdown's place until a fetch succeeds and clears it.
    if (!_error.isEmpty()) {
        _line->setText(_error);
        setTextStyle(_line, Tl::Text::note.withColor(Tl::red));
    } else {
        _line->setText(QStringLiteral("Код обновится через %1 с").arg(_countdown));
        setTextStyle(_line, Tl::Text::mutedNote);
    }
}
