#pragma once
// Failures that reach the user. Every toast and form line shows an error
// through errorText(), so the wording is decided here once.

#include <QJsonObject>
#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>

// A failed call to the back end: an error answer, or no answer at all (status 0).
class ApiError : public std::exception {
public:
    ApiError(QString message, int status, std::optional<QJsonObject> body = std::nullopt);

    QString message;
    int status = 0;
    // The error answer when it was a JSON object.
    std::optional<QJsonObject> body;

    // The body's "code" (such as "DUP_TAB"); nothing without one. A code that
    // is not a text is a malformed answer and throws TypeError.
    std::optional<QString> code() const;

    const char *what() const noexcept override { return _what.constData(); }

    static QString noConnectionText();

private:
    QByteArray _what;
};

// A keyed write (a body with a "clientId") stopped before it was sent: an
// earlier attempt under the same key carried other values and its outcome is
// unknown, so it may have been booked. Sending the new values needs the
// user's yes (Api::renewKey); nothing was sent.
class KeyInDoubt : public std::runtime_error {
public:
    explicit KeyInDoubt(QString key);
    QString key;
    // The user said send the new values: the key's next write goes under a fresh one.
    void renew() const;
    static QString text();
};

// A success answer that is not valid UTF-8 JSON.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const QString &detail);
};

// An answer that lacks a key or holds a value of the wrong type.
class TypeError : public std::runtime_error {
public:
    explicit TypeError(const QString &detail);
};

// The text shown to the user for any caught failure.
QString errorText(const std::exception_ptr &error);
QString errorText(const std::exception &error);
// The ApiError inside error, if it is one.
std::optional<ApiError> asApiError(const std::exception_ptr &error);
