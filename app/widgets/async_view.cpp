#include "widgets/async_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/pressable.h"
#include "widgets/skeleton.h"

ErrorRetry::ErrorRetry(const QString &error, QWidget *parent) : TlCard(nullptr, parent), _error(error)
{
    setObjectName(QStringLiteral("errorRetry"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    _label = new QLabel(this);
    _label->setWordWrap(true);
    _label->setTextFormat(Qt::RichText);
    _label->setText(QStringLiteral("<span style=\"color:%1\">%2</span> — <span style=\"color:%3\">повторить</span>")
                        .arg(Tl::css(Tl::red), error.toHtmlEscaped(), Tl::css(Tl::bronze)));
    _label->setAttribute(Qt::WA_TransparentForMouseEvents);
    body()->addWidget(_label);
    _text = error + QStringLiteral(" — повторить");
    setAccessibleName(_text);
    _press = Pressable::attach(this);
}

QString ErrorRetry::text() const { return _text; }

QAbstractButton *ErrorRetry::addAction(const QString &key, const QString &label, std::function<void()> run)
{
    if (!_actions) {
        // The buttons are the way out now; the card itself stops acting.
        _label->setTextFormat(Qt::PlainText);
        _label->setText(_error);
        _label->setAlignment(Qt::AlignCenter);
        _label->setStyleSheet(QStringLiteral("color:%1;").arg(Tl::css(Tl::red)));
        _text = _error;
        setAccessibleName(_text);
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
        _press->setEnabled(false);
        // The filled button glows through an effect of its own, and Qt cannot
        // draw an effect inside another one (the second painter on the same
        // device fails and the button goes missing): the card gives up its
        // shadow effect and stands flat.
        setGraphicsEffect(nullptr);
        body()->addSpacing(16);
        _actions = new QHBoxLayout;
        _actions->setSpacing(8);
        body()->addLayout(_actions);
    }
    BtnLook look;
    look.primary = _actions->count() == 0;
    auto *button = new Btn(label, std::move(run), look, this);
    button->setObjectName(key);
    _actions->addWidget(button, 1);
    return button;
}

void ErrorRetry::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_actions && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT retry();
}

void ErrorRetry::keyPressEvent(QKeyEvent *event)
{
    if (!_actions
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        Q_EMIT retry();
        return;
    }
    TlCard::keyPressEvent(event);
}

AsyncView::AsyncView(ProviderBase *provider, Build build, Update update, Changed changed, QWidget *parent)
    : QWidget(parent), _provider(provider), _build(std::move(build)), _update(std::move(update)),
      _changed(std::move(changed))
{
    setObjectName(QStringLiteral("asyncView"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    if (provider)
        provider->watch(this, [this] { sync(); });
    sync();
}

void AsyncView::sync()
{
    if (!_provider) {
        show(nullptr, State::Gone);
        return;
    }
    if (_provider->hasValue()) {
        if (_state == State::Data && _shown) {
            // Data is shown: a change of status alone (a refresh starting or a
            // quiet failure) keeps it; a new value updates it in place.
            if (_changed && !_changed())
                return;
            if (_update && _update(_shown))
                return;
        }
        ++_builds;
        show(_build(), State::Data);
        return;
    }
    if (_provider->hasError()) {
        auto *card = new ErrorRetry(_provider->errorText());
        QPointer<ProviderBase> provider = _provider;
        connect(card, &ErrorRetry::retry, this, [this, provider] {
            if (_onRetry)
                _onRetry();
            else if (provider)
                provider->invalidate();
        });
        // The card stands where a page's first block would.
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        const int m = window() && window()->width() >= Tl::wideBreakpoint ? Tl::pageMarginWide : Tl::pageMarginNarrow;
        column->setContentsMargins(m, m, m, m);
        column->addWidget(card);
        column->addStretch();
        show(page, State::Error);
        return;
    }
    if (_state != State::Loading)
        show(new PageSkeleton, State::Loading);
}

void AsyncView::show(QWidget *w, State state)
{
    if (_shown) {
        _shown->hide();
        _shown->deleteLater();
    }
    _state = state;
    _shown = w;
    if (w)
        _layout->addWidget(w);
}
