#pragma once

// The entry routines of the document windows that the main window calls:
// each creates its window, shows it modally and frees it.
void ShowDocumentSearch();      // TfrmFndR_Docum "Пошук документів"
void ShowDocumentExport();      // TfrmExpR_Docum "Експорт документів"
void ShowExchangeFileViewer();  // TfrmImR_Docum "Документи на магнітному носієві"
