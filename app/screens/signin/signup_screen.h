#pragma once
// A club signs itself up: the club's name and the director's account. On
// success this computer is signed in as the new director and the main frame
// greets them with the club's code.

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/session.h"

class PushedPage;
class QLabel;
class QLineEdit;
class QPushButton;

class SignupScreen : public QWidget {
    Q_OBJECT
public:
    explicit SignupScreen(QWidget *parent = nullptr);

    SignupForm form() const;
    bool busy() const { return _busy; }
    QString error() const { return _error; }
    // The "Создать клуб" button's action.
    void submit();

private:
    QCoro::Task<> send(SignupForm form);
    void render();

    QLineEdit *_club;
    QLineEdit *_city;
    QLineEdit *_owner;
    QLineEdit *_phone;
    QLineEdit *_login;
    QLineEdit *_password;
    QLineEdit *_pin;
    QAction *_eye = nullptr;
    QLabel *_errorLine;
    QPushButton *_submit;
    bool _busy = false;
    bool _showPassword = false;
    QString _error;
};

// Pushes the sign-up page over context's window.
PushedPage *openSignup(QWidget *context);
