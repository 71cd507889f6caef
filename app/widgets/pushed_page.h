#pragma once
// A page pushed over the window from the page that opened it: a top bar with
// a back arrow and the title, and a scrolling body 16 around. Back, Esc or
// close() take it away; it also goes with the page that opened it (a change
// of section or sign-in removes that page).

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

class PushedPage : public QWidget {
    Q_OBJECT
public:
    // Shows the page over context's window at once.
    PushedPage(QWidget *context, const QString &title, const QString &key);
    ~PushedPage() override;

    void setTitle(const QString &title);
    // A button at the end of the top bar (a page's refresh).
    void addAction(QWidget *action);
    QString title() const;
    // Puts the body's one view in place (the page owns it).
    void setBody(QWidget *body);
    QWidget *body() const { return _body; }
    QScrollArea *scroll() const { return _scroll; }

    // The pushed pages over a window, oldest first.
    static QList<PushedPage *> over(const QWidget *window);

Q_SIGNALS:
    // Once, when the page goes.
    void closed();

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void announce();

    QLabel *_title;
    QHBoxLayout *_bar;
    QScrollArea *_scroll;
    QVBoxLayout *_column;
    QPointer<QWidget> _body;
    bool _announced = false;
};
