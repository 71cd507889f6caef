#pragma once
// The one way a screen shows server data: a placeholder while the first
// load runs, the error "<error> — повторить" (a tap reads again) when it
// failed with nothing to show, and otherwise the screen's own view. Later
// changes with data reach the screen's update function, so a poll updates
// the shown view in place instead of rebuilding it (entrance animations,
// focus, hover and typed text survive). While the view can be seen it keeps
// a provider that polls while shown polling.
//
//     auto *body = AsyncView::make<HallState>(provider,
//         [this](const HallState &hall) { return buildView(hall); },
//         [this](QWidget *view, const HallState &hall) { updateView(view, hall); });
//
// Data shown whose re-read failed stays, marked "Не обновилось · Повторить"
// (StaleMark) until a read succeeds.
//
// A page whose head (title, tabs, buttons) stays during the first load puts
// the head beside the view, not in it; a card that keeps its title while its
// data loads holds a view of the Line look.

#include <QLabel>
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
class QVBoxLayout;
class Btn;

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
    // The error alone, in red: the card does not act (a page that offers
    // no retry of its own; F5 still reads again).
    void tellOnly();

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
    bool _told = false;
};

// The same inside a card or a sheet: one line "<error> — повторить".
class ErrorLine : public QLabel {
    Q_OBJECT
public:
    explicit ErrorLine(const QString &error, QWidget *parent = nullptr);
    QString text() const { return _text; }

Q_SIGNALS:
    void retry();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString _text;
};

// Over data whose last re-read failed: "Не обновилось · Повторить". The data
// stays below it; it is no longer known to be current.
class StaleMark : public QWidget {
    Q_OBJECT
public:
    explicit StaleMark(QWidget *parent = nullptr);
    QString text() const;

Q_SIGNALS:
    void retry();
};

class AsyncView : public QWidget {
    Q_OBJECT
public:
    enum class State { Loading, Error, Data, Gone };
    // How the placeholder and the error stand.
    enum class Look {
        Page,  // a whole page: the page placeholder, the error card in the page's margins
        Block, // a block of a page: the page placeholder, the error card in the block's place
        Line,  // a line of a card or a sheet: a placeholder line, the error as a line
    };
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
    // The same for a view that some values show as another page: update
    // returns false to have the view built again from the value.
    template <class T>
    static AsyncView *makeRebuilt(Provider<T> *provider, std::function<QWidget *(const T &)> build,
                                  std::function<bool(QWidget *, const T &)> update, QWidget *parent = nullptr);

    // A view the screen made once and keeps (it holds state of its own, as a
    // cart's showcase does): shown while there is data, hidden otherwise,
    // never rebuilt; sync brings it up to the provider's value.
    static AsyncView *standing(ProviderBase *provider, QWidget *view, std::function<void()> sync,
                               QWidget *parent = nullptr);

    // What a provider's data reads as, decided as every view decides it: a
    // value (kept beside a later failure) is data; a failure with nothing
    // to show is an error; anything else still loads. For a form that waits
    // for data it does not show itself.
    static State stateOf(const ProviderBase &provider);
    // The same for a page whose figures must not stand once a read of them
    // failed: a failure outranks a value until a read under way or a
    // success clears it.
    static State stateFailureFirst(const ProviderBase &provider);

    void setLook(Look look);
    // The error card's (or line's) objectName: "errorRetry" unless told.
    void setErrorKey(const QString &key);
    // What stands while the first load runs instead of the look's own; a
    // maker that returns nothing leaves the place empty.
    void setPlaceholder(std::function<QWidget *()> make);
    // What the error's tap runs (the provider's re-read otherwise), for
    // data whose owner reads it again its own way.
    void setOnRetry(std::function<void()> retry) { _onRetry = std::move(retry); }
    // Off for a card that shows another section's data: seeing it keeps no
    // poll going (the section polls while its own page is seen).
    void setPolls(bool polls);
    // Space under whatever the view shows; none while it shows nothing.
    void setGapAfter(int gap);
    // Off for a second view of data whose failure another view of the page
    // already tells: it shows nothing then.
    void setErrorShown(bool shown);
    // Off for a page whose error card only tells (no "повторить"); a card
    // look only, a line always offers it.
    void setRetryShown(bool shown) { _retryShown = shown; }
    // For a page whose own button reads again: the error card tells the
    // error followed by hint, and does not act itself.
    void setErrorHint(const QString &hint) { _errorHint = hint; }
    // For a page whose figures must not stand once a read of them failed
    // (stateFailureFirst): the failure replaces the data until a read under
    // way or a success clears it; reading again passes through loading, so
    // the data (or the placeholder) is back while it runs.
    void setFailureFirst(bool on);
    // For a card that is itself the view (its title counts its data): the
    // placeholder line while it first loads and the error line after a
    // failure stand in a card of this title, so the place never reads as
    // nothing.
    void setCardTitle(const QString &title) { _cardTitle = title; }

    // Builds the shown view again: data it reads beside its provider changed.
    void rebuildView();

    State state() const { return _state; }
    // Data is shown and its last re-read failed (the mark stands over it).
    bool stale() const { return _stale && !_stale->isHidden(); }
    QWidget *view() const { return _state == State::Data ? _shown.data() : nullptr; }
    ProviderBase *provider() const { return _provider; }
    int builds() const { return _builds; }

private:
    explicit AsyncView(QWidget *parent);
    void init(ProviderBase *provider, Build build, Update update, Changed changed);
    void sync();
    void show(QWidget *w, State state);
    void showLoading();
    QWidget *errorView();
    QWidget *inCard(QWidget *line) const;
    void retry();
    void syncShown(bool seen);
    void syncStale();
    void readAgain();

    QPointer<ProviderBase> _provider;
    Build _build;
    Update _update;
    Changed _changed;
    std::function<void()> _onRetry;
    std::function<QWidget *()> _placeholder;
    QString _errorKey = QStringLiteral("errorRetry");
    Look _look = Look::Page;
    bool _polls = true;
    bool _errorShown = true;
    bool _retryShown = true;
    bool _failureFirst = false;
    QString _errorHint;
    QString _cardTitle;
    int _gapAfter = 0;
    bool _seen = false;
    QVBoxLayout *_layout;
    QPointer<QWidget> _shown;
    QPointer<QWidget> _standing;
    StaleMark *_stale = nullptr;
    State _state = State::Gone;
    int _builds = 0;
};

template <class T>
AsyncView *AsyncView::make(Provider<T> *provider, std::function<QWidget *(const T &)> build,
                           std::function<void(QWidget *, const T &)> update, QWidget *parent)
{
    std::function<bool(QWidget *, const T &)> inPlace;
    if (update)
        inPlace = [update](QWidget *view, const T &value) {
            update(view, value);
            return true;
        };
    return makeRebuilt<T>(provider, std::move(build), std::move(inPlace), parent);
}

template <class T>
AsyncView *AsyncView::makeRebuilt(Provider<T> *provider, std::function<QWidget *(const T &)> build,
                                  std::function<bool(QWidget *, const T &)> update, QWidget *parent)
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
            return update(view, **last);
        };
    Changed c = [current, last]() {
        if constexpr (std::equality_comparable<T>)
            return !*last || !current() || !(**last == *current());
        else
            return true;
    };
    return new AsyncView(provider, std::move(b), std::move(u), std::move(c), parent);
}

// A line standing for data a form needs but does not show as a list: the
// loading text while it loads, the failure in red with a button that reads
// it again, nothing once it is there.
class SourceNotice : public QWidget {
    Q_OBJECT
public:
    // key: the line's objectName; retryKey: its button's.
    SourceNotice(ProviderBase *provider, const QString &loading, const QString &failed, const QString &key,
                 const QString &retryKey, QWidget *parent = nullptr);
    QString text() const;

private:
    void sync();

    QPointer<ProviderBase> _provider;
    QString _loading, _failed;
    QLabel *_text;
    Btn *_retry;
};
