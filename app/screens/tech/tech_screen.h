#pragma once
// The section "tech", the page "Техническое": for the owner and the
// developer, on one page, the developer's own access, the login lock after
// wrong PINs, the system state, this computer's slow frames (left), the
// server's data checks, the technical journal and the raw data viewer
// (right). Read when the page opens and on «Обновить» or a write; the last
// payload stays shown while a new one loads or after a failed read.

#include <QPointer>

#include <optional>

#include "core/data/tech.h"
#include "widgets/kit_page.h"

class AsyncView;
class QVBoxLayout;
class TechDataView;
class TechJournal;

class TechScreen : public KitPage {
    Q_OBJECT
public:
    explicit TechScreen(QWidget *parent = nullptr);

    QString logTab() const { return _logTab; }
    void selectLogTab(const QString &tab);
    bool unlocking() const { return _unlocking; }

    void openDevForm();
    // Each runs one request at a time: a press while it runs is ignored.
    void toggleDev();
    void unlock();
    void clearErrors();
    void openWipe();

private:
    QCoro::Task<> runToggle();
    QCoro::Task<> runUnlock();
    QCoro::Task<> runClearErrors();
    QWidget *build(const TechPayload &payload);
    void setData(const TechPayload &payload);
    void rebuild();

    QString _logTab = Tech::all;
    bool _unlocking = false;
    bool _toggling = false;
    bool _clearing = false;
    std::optional<TechPayload> _shown;

    AsyncView *_view;
    QPointer<QWidget> _left;
    QVBoxLayout *_leftColumn = nullptr;
    QVBoxLayout *_checksBox = nullptr;
    TechJournal *_journal = nullptr;
    TechDataView *_data = nullptr;
};
