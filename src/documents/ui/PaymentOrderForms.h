#pragma once

class DocumentRegister;
class MemTable;

// The payment order dialogs as the payment documents register opens them:
// over its buffer dm().dxMemR_ZP, mode 1 to add an order (NewOrderNumber
// proposed) or 0 to change the buffer's current order (PreviousOrderNumber
// set); each window is created, shown modally and freed, and saves through
// the register.
void OpenPayOrderForm(DocumentRegister& documents, MemTable& orders, int mode);   // expenditure, kind 6
void OpenPayCashForm(DocumentRegister& documents, MemTable& orders, int mode);    // cash withdrawal, kind 7
void OpenPaySubvForm(DocumentRegister& documents, MemTable& orders, int mode);    // inter-budget transfer, kind 5
void OpenPayOtherForm(DocumentRegister& documents, MemTable& orders, int mode);   // other clients' accounts, kind 2
