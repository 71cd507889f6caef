#pragma once
// The first page of a computer without a club: asks for the club code once
// and binds the computer to that club.

#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;

class ClubScreen : public QWidget {
    Q_OBJECT
public:
    explicit ClubScreen(QWidget *parent = nullptr);

    bool busy() const { return _busy; }
    QString error() const { return _error; }

protected:
    void showEvent(QShowEvent *) override;

private:
    void submit();
    QCoro::Task<> check(QString code);
    void render();

    QLineEdit *_code = nullptr;
    QLabel *_errorLabel = nullptr;
    QPushButton *_submit = nullptr;
    bool _busy = false;
    QString _error;
};
