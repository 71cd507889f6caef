#pragma once
// A club signs itself up: the club's name and the director's account. On
// success this computer is signed in as the new director and the main frame
// greets them with the club's code.

#include <QJsonObject>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class PushedPage;
class QLabel;
class QLineEdit;
class QPushButton;

struct SignupForm {
    QString clubName;
    QString city;
    QString ownerName;
    QString phone;
    QString login;
    QString password;
    QString pin;
};

class SignupScreen : public QWidget {
    Q_OBJECT
public:
    explicit SignupScreen(QWidget *parent = nullptr);

    // The first failing rule's message, in the rules' order; nothing when the
    // form may be sent.
    static std::optional<QString> check(const SignupForm &form);
    // What POST /api/auth/signup receives: names, login, city and phone
    // trimmed; password and PIN as typed.
    static QJsonObject body(const SignupForm &form, const QString &device);

    SignupForm form() const;
    bool busy() const { return _busy; }
    QString error() const { return _error; }
    // The "Создать клуб" button's action.
    void submit();

private:
    QCoro::Task<> send(QJsonObject body);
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
