#pragma once
// The two outermost views. TilloraApp is the window (title, theme, rebuilt
// when the motion policy changes, keeping the main frame's place); Root picks
// the top-level screen from the session alone: loading mark, red error, club
// code, sign-in or main frame.

#include <QPointer>
#include <QWidget>

#include <optional>

#include "screens/frame/home_shell.h"

class IntroGate;
class QStackedLayout;
class QVBoxLayout;

class Root : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Plain, Club, Login, Home };

    // frame: the place a main frame built by this root starts from.
    explicit Root(QWidget *parent = nullptr, std::optional<FrameMemory> frame = std::nullopt);
    Kind kind() const { return _kind; }
    QWidget *page() const { return _page; }
    IntroGate *introGate() const { return _gate; }
    // The main frame's place while it is shown.
    std::optional<FrameMemory> frameMemory() const;

private:
    void rebuild();
    void show(Kind kind, QWidget *page);

    QVBoxLayout *_column = nullptr;
    IntroGate *_gate = nullptr;
    QWidget *_pageHost = nullptr;
    QStackedLayout *_stack = nullptr;
    QPointer<QWidget> _page;
    Kind _kind = Kind::Plain;
    bool _first = true;
    std::optional<FrameMemory> _frame;
};

class TilloraApp : public QWidget {
    Q_OBJECT
public:
    explicit TilloraApp(QWidget *parent = nullptr);
    Root *root() const { return _root; }

private:
    void build();
    QPointer<Root> _root;
};
