#pragma once
// The one way a screen shows server data: a page placeholder while the first
// load runs, the error card "<error> — повторить" ("errorRetry", a tap
// reloads) when it failed with nothing to show, and otherwise the screen's
// own view. Later changes with data reach the screen's update function, so
// a poll updates the shown view in place instead of rebuilding it (entrance
// animations, focus, hover and typed text survive).
//
//     auto *body = AsyncView::make<HallState>(provider,
//         [this](const HallState &hall) { return buildView(hall); },
//         [this](QWidget *view, const HallState &hall) { updateView(view, hall); });

#include <QPointer>
#include <QWidget>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>

#include "core/provider.h"
#include "widgets/tl_card.h"

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The error card: the error's text and "повторить"; a tap asks to retry.
// A page with no other way out (the start-up error) gives it buttons
// instead: then the card shows the error alone and only the buttons act.
class ErrorRetry : public TlCard {
    Q_OBJECT
public:
    explicit ErrorRetry(const QString &error, QWidget *parent = nullptr);
    QString text() const;
    // Adds a button under the text, keyed by objectName; the first one is filled.
    QAbstractButton *addAction(const QString &key, const QString &label, std::function<void()> run);

Q_SIGNALS:
    void retry();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *_label;
    QString _error;
    QString _text;
    Pressable *_press;
    QHBoxLayout *_actions = nullptr;
};

class AsyncView : public QWidget {
    Q_OBJECT
public:
    enum class State { Loading, Error, Data, Gone };
    // Builds the view from the provider's current value.
    using Build = std::function<QWidget *()>;
    // Brings a shown view up to date; return false to have it rebuilt.
    using Update = std::function<bool(QWidget *view)>;
    // Whether the value changed since the last build or update.
    using Changed = std::function<bool()>;

    AsyncView(ProviderBase *provider, Build build, Update update = {}, Changed changed = {},
              QWidget *parent = nullptr);

    // Typed form: the functions get the provider's value.
    template <class T>
    static AsyncView *make(Provider<T> *provider, std::function<QWidget *(const T &)> build,
                           std::function<void(QWidget *, const T &)> update = {}, QWidget *parent = nullptr);

    // What the error card's tap runs (the provider's reload otherwise), for
    // data whose owner reads it again its own way.
    void setOnRetry(std::function<void()> retry) { _onRetry = std::move(retry); }

    State state() const { return _state; }
    QWidget *view() const { return _state == State::Data ? _shown.data() : nullptr; }
    ProviderBase *provider() const { return _provider; }
    int builds() const { return _builds; }

private:
    void sync();
    void show(QWidget *w, State state);

    QPointer<ProviderBase> _provider;
    Build _build;
    Update _update;
    Changed _changed;
    std::function<void()> _onRetry;
    QVBoxLayout *_layout;
    QPointer<QWidget> _shown;
    State _state = State::Gone;
    int _builds = 0;
};

template <class T>
AsyncView *AsyncView::make(Provider<T> *provider, std::function<QWidget *(const T &)> build,
                           std::function<void(QWidget *, const T &)> update, QWidget *parent)
{
    // The value last handed to the screen, to skip changes of status alone.
    auto last = std::make_shared<std::optional<T>>();
    QPointer<ProviderBase> weak(provider);
    auto current = [weak, provider]() -> const std::optional<T> & {
        static const std::optional<T> none;
        return weak ? provider->value() : none;
    };
    Build b = [build, current, last]() -> QWidget * {
        *last = current();
        return build(**last);
    };
    Update u;
    if (update)
        u = [update, current, last](QWidget *view) {
            *last = current();
            update(view, **last);
            return true;
        };
    Changed c = [current, last]() {
        if constexpr (std::equality_comparable<T>)
            return !*last || !current() || !(**last == *current());
        else
            return true;
    };
    return new AsyncView(provider, std::move(b), std::move(u), std::move(c), parent);
}
