#pragma once

#include <QStringList>
#include <QStringView>
#include <QtGlobal>

// The applications a QIF file can be written for, in the order of the target list.
enum class QIFTarget : quint8 {
    Quicken2018Win,
    Quicken2017Win,
    Quicken2015Win,
    Quicken2014OrEarlier,
    Banktivity,
    MSMoneyOrOther,
    NetSuite,
    MYOB,
    Reckon,
    YNAB,
    Quicken2007Mac,
    QuickenUK,
    AccountEdge,
    OldMSMoneyNonUS,
    Quicken4,
    QuickenFrench2015,
    QuickenFrenchBefore2015,
};

inline constexpr int QIFTargetCount = 17;

// Builds the target list on the first call only; when list is given, it becomes a copy of the target list.
void AddQIFTargets(QStringList *list = nullptr);
// The program's start-up fills the target list once.
void InitQIFTargets();
// The list dropped and every index 255 again, as before the start-up; tests call it to start clean.
void finalizeQIFTargets();
// The target's position in the list; 255 until the list is built.
quint8 QIFTargetIndex(QIFTarget target);

// Texts of the QIF writer that nothing reads.
namespace QIFText {
inline constexpr QStringView DefaultDateFormat = u"MM/DD'YYYY";
inline constexpr QStringView CheckTransaction = u"Check transaction";
inline constexpr QStringView DepositTransaction = u"Deposit transaction";
inline constexpr QStringView PaymentTransaction = u"Payment transaction";
inline constexpr QStringView InvestmentTransaction = u"Investment transaction";
inline constexpr QStringView ElectronicPayeeTransaction = u"Electronic payee transaction";
} // namespace QIFText
