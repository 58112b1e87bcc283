#pragma once

#include "documents/payslip_document.h"
#include "documents/receipt_document.h"
#include "documents/tuition_notice_document.h"
#include "services/bank_account_service.h"
#include "services/pay_service.h"
#include "services/tuition_notice_service.h"
#include "services/tuition_service.h"

#include <optional>

// The services' records as the documents print them.
namespace vantora::documents {

// prepared_by: who prints the notice or the payslip, the name under "Người lập".
ReceiptPrint receipt_print(const ReceiptRecord &record);
TuitionNoticePrint notice_print(const NoticeRecord &record, const QString &prepared_by);
std::optional<ReceivingAccount> receiving_account(const std::optional<BankAccount> &account);
PayslipPrint payslip_print(const PayslipRecord &record, const QString &prepared_by);

} // namespace vantora::documents
