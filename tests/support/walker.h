#pragma once
// Walks the running app the way people do: signs in through the sign-in
// screens, opens every section the frame offers and, on each, every control
// that opens a sheet, a menu or a page; settles what opened, then closes it
// by its own cancel or back control, opens it again and closes it by Esc.
// A submit, a confirmation's "yes" or any other control inside what opened
// is never pressed, but for the "yes" of a confirmation a control of the
// page asks. A control that writes on its tap, or on the "yes" it asks for
// (the proxy refuses the write), is pressed twice in one turn of the event
// loop as well, and fails when that sends more than one press does.
//
// A control the walk cannot close, a page that never settles, a sheet left
// over, the app's watch reporting a fault: each is a failure naming the
// role, the section, the control and the step.

#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <map>
#include <utility>

#include "support/walk_proxy.h"

class HomeShell;
class TilloraApp;

struct WalkCounts {
    int sections = 0;
    int controls = 0; // pressed
    int sheets = 0;
    int menus = 0;
    int pages = 0; // pushed pages and sections reached from a page
    int escapeOnly = 0; // dialogs with no cancel control, closed by Esc
};

class Walker {
public:
    Walker(TilloraApp *app, WalkProxy *proxy, QString role);
    ~Walker();

    // Club code, the staff card, the PIN; true once the frame has settled.
    bool signIn(qint64 employeeId, const QString &pin);
    // The top bar's own controls, then every section the frame offers.
    void walkFrame();
    void walkSections();

    QStringList failures;
    // Controls whose tap tried to write ("control: POST /api/...").
    QStringList wrote;
    WalkCounts counts;

    // The step now under way, for a crash report.
    static QByteArray currentStep();
    // "section controls/sheets, ..." by section key.
    QString perSection() const;
    // Where the time went: the n longest steps, longest first.
    QStringList slowestSteps(int n);

private:
    enum class Opened { Nothing, Sheet, Menu, Page, Section, Window, SignedOut };
    struct Seen {
        QSet<QWidget *> sheets, pages, menus, windows;
        QString section;
        bool more = false;
    };

    HomeShell *shell() const;
    Seen seen() const;
    Opened waitOpened(const Seen &before, QPointer<QWidget> *what);
    bool quiet() const;
    // Waits until nothing inside w loads any more (in Hang mode only until
    // the back end is quiet); false when that did not happen.
    bool settle(QWidget *w, int timeoutMs = 30000);

    void walkControls(QWidget *root, int depth);
    void tryControl(QWidget *control, int depth);
    // Opens with a tap; closes by the control (escape false) or by Esc.
    // escaped: what opened had no way out but Esc, which closed it.
    bool openAndClose(QPointer<QWidget> control, int depth, bool escape, Opened *kind, bool *escaped);
    bool close(Opened kind, QWidget *what, bool escape, bool *escaped);
    // A control whose tap wrote, pressed twice in one turn of the event loop:
    // a failure when that writes more than one press does.
    void pressTwice(QPointer<QWidget> control);
    // A control that asks a confirmation: its "yes" pressed twice in one turn
    // writes no more than one "yes" does.
    void confirmTwice(QPointer<QWidget> control);
    void cleanUp(const QString &why);
    void collectReports();

    void shoot(const QString &what, bool sheet = false);
    void setStep(const QString &step);
    void fail(const QString &what);

    TilloraApp *_app;
    WalkProxy *_proxy;
    QString _role;
    QString _section;
    QString _control;
    QString _step;
    bool _signedOut = false;
    bool _askedConfirm = false; // what the last control opened was a confirmation
    int _shots = 0;
    QElapsedTimer _stepClock;
    QList<std::pair<qint64, QString>> _spent;
    // Controls pressed and sheets opened per section.
    std::map<QString, std::pair<int, int>> _bySection;
};

// Fakes for what would leave the process (browser, files, processes).
void installWalkPlatform();
