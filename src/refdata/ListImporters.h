// The importers of the three plain lookup tables: validation lists, lists and code texts.
// Each stores the rows of its file as they come; none of them can meet a fatal defect.
#ifndef GROUPER_REFDATA_LISTIMPORTERS_H_
#define GROUPER_REFDATA_LISTIMPORTERS_H_

#include <string>

#include "refdata/ReferenceTypes.h"
#include "refdata/TableRows.h"

namespace grouper {

// Rows "list name, code": the code joins the named set.
void ImportValidationLists(TableRows& rows, TextMap<ValidationList>& validationLists);

// Rows "list name, code, value": sets the code's value in the named list, replacing an
// earlier one. A value that is empty or not a valid number is stored as -1.
void ImportLists(TableRows& rows, TextMap<CodeList>& lists);

// Rows "table, unused, code, text": keeps the texts of the error codes ("UZ...") of the
// table "HRG6", a later row replacing an earlier one; other rows are passed over.
void ImportCodeTexts(TableRows& rows, TextMap<std::string>& codeTexts);

}  // namespace grouper

#endif  // GROUPER_REFDATA_LISTIMPORTERS_H_
