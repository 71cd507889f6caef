#pragma once
// How an area's screen joins the app: it registers its page by section key
// from its own .cpp, so the frame never changes when a section is built. The
// section table (core/navigation.cpp) names the class each key's registration
// makes, and the frame's tests hold every registration to it. An area folder
// includes core, the kit and this header; nothing of another area.

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/navigation.h"

class QWidget;
struct CleanPc;
struct HallState;
struct NewTabPrefill;
struct Tab;

// The frame's section-opening callback.
using GoFn = std::function<void(const QString &key)>;
// Makes the page of a section; name is the signed-in employee's name.
using SectionFactory = std::function<QWidget *(const Section &section, const QString &name, GoFn go)>;

// Registers the page of key (a later registration replaces an earlier one;
// an empty factory removes it).
void registerSectionScreen(const QString &key, SectionFactory factory);
bool hasSectionScreen(const QString &key);
QStringList sectionScreenKeys();

// Put one of these at file scope in a screen's .cpp:
//   static SectionRegistration reg("orvo", [](const Section &, const QString &, GoFn go) { ... });
struct SectionRegistration {
    SectionRegistration(const QString &key, SectionFactory factory) { registerSectionScreen(key, std::move(factory)); }
};

// What one area opens of another goes through here, registered by the area
// that owns it. The guest bills' sheet that moves a bill to the unpaid ones
// (the shift's close offers it for a guest who left); it re-reads the bills
// once the move is booked. Without a registration the call does nothing.
using BillSheet = std::function<void(QWidget *context, const Tab &bill)>;
void registerBillToRed(BillSheet open);
void openBillToRed(QWidget *context, const Tab &bill);
// The guest bills' new-bill form, filled with what the opener knows; done
// runs once a bill is opened.
using NewBillSheet = std::function<void(QWidget *context, const NewTabPrefill &prefill, std::function<void()> done)>;
void registerNewBill(NewBillSheet open);
void openNewBill(QWidget *context, const NewTabPrefill &prefill, std::function<void()> done);

// The lost property's found-item form, opened from the hall: for a PC (or
// none) with its likely owner; done runs after a successful post.
using FoundSheet = std::function<void(QWidget *context, std::optional<int> pc, const QString &guest,
                                      std::function<void()> done)>;
void registerFoundForm(FoundSheet open);
void openFoundForm(QWidget *context, std::optional<int> pc, const QString &guest, std::function<void()> done = {});

// The PC map's PC sheet for one seat over the hall as it stands, opened by
// the hall too; options are what the opening page offers besides (an action
// left empty offers nothing; each but clean runs once the sheet has closed).
// closed runs when the sheet has gone. Without a registration nothing opens.
struct PcSheetOptions {
    std::function<void(QString zone)> openZone;
    std::function<void(int pc, QString guest)> found;
    std::function<void(int pc)> issue;
    // "✓ Убрал": the clean, awaited before the sheet closes.
    std::function<QCoro::Task<bool>(CleanPc)> clean;
    // Minutes left from which "Встанет" turns amber, as the page marks its
    // ending seats.
    int endingMin = 15;
};
using PcSheetOpen = std::function<void(QWidget *context, int pc, const HallState &hall, PcSheetOptions options,
                                       std::function<void()> closed)>;
void registerPcSheet(PcSheetOpen open);
void openPcSheet(QWidget *context, int pc, const HallState &hall, PcSheetOptions options,
                 std::function<void()> closed = {});

// The staff section's employee sheet for one id, opened by the home's team
// boxes: a fresh read of the list, "Сотрудник не найден" for an id not in
// it. Without a registration the call does nothing.
using EmployeeSheetById = std::function<void(QWidget *context, qint64 id)>;
void registerEmployeeSheetById(EmployeeSheetById open);
void openEmployeeById(QWidget *context, qint64 id);

// Blocks and taps one area places in another's page (the wages cards on the
// director's home, the shift's «Выдать аванс»), registered by their owner
// under a key; without a registration there is no block and the tap does
// nothing. Keys are these constants, so a misspelt one does not build, and
// the frame's test holds each to its registration (Last names the last one).
enum class PlacedBlockKey {
    TodoBlock,      // the shift's to-do, on the shift's close
    GuestOrders,    // the guests' orders
    GuestOrdersGap, // the same with its gap below, on the dashboard and the hall
    WagesCard,      // the director's home: the compact wages card
    AdvancesCard,   // the director's home: the advances
    WagesCardFull,  // the invoices page: the whole wages card
    WagesPaidList,  // the invoices page: the paid wage bills
    Last = WagesPaidList,
};
enum class PlacedLinkKey {
    TodoBlock,      // the shift's to-do on the cash dashboard, opening the tasks
    InvoiceNotices, // the purchasing notices, opening the invoices
    Last = InvoiceNotices,
};
enum class PlacedActionKey {
    GiveAdvance,     // the wages' give-advance sheet
    Shadow,          // the shadow check's page
    DeleteClub,      // the frame's delete-the-club sheet
    SettingsTariffs, // the PC tariffs' sheet
    Last = SettingsTariffs,
};

using PlacedBlock = std::function<QWidget *()>;
void registerPlacedBlock(PlacedBlockKey key, PlacedBlock make);
QWidget *placedBlock(PlacedBlockKey key);
// A placed block with a link into another section (the shift's to-do on
// the cash dashboard opens the tasks): the placing page hands its go.
using PlacedLinkBlock = std::function<QWidget *(GoFn go)>;
void registerPlacedLinkBlock(PlacedLinkKey key, PlacedLinkBlock make);
QWidget *placedLinkBlock(PlacedLinkKey key, GoFn go);
using PlacedAction = std::function<void(QWidget *context)>;
void registerPlacedAction(PlacedActionKey key, PlacedAction run);
void runPlacedAction(PlacedActionKey key, QWidget *context);
bool hasPlaced(PlacedBlockKey key);
bool hasPlaced(PlacedLinkKey key);
bool hasPlaced(PlacedActionKey key);

// Purchasing's «Перенос данных» (the transfer from the previous generation),
// opened by the settings page for the owner without waiting for it; without
// a registration the call does nothing.
using DataImportSheet = std::function<void(QWidget *context)>;
void registerDataImport(DataImportSheet open);
void openDataImport(QWidget *context);
