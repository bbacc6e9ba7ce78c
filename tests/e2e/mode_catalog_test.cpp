// Every mode of the catalogue, initialised on the sample data: what it publishes and reads
// must be names of the item catalogue, so that a misspelt name fails here instead of being
// skipped by the writer and the validators.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "modes/ModeCatalog.h"
#include "records/ItemCatalog.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "support/PluginLibrary.h"

namespace grouper {
namespace {

TEST(ModeCatalog, EveryFieldAModeListsIsACataloguedItemOfItsKind) {
  ReferenceData data;
  ASSERT_TRUE(data.Load(testing::SampleDataFolder())) << data.LastFailure();
  std::set<std::string> names;
  for (const auto& mode : CreateModes()) {
    SCOPED_TRACE(mode->GetName());
    EXPECT_TRUE(names.insert(mode->GetName()).second) << "two modes of one name";
    PrepareStatus status;
    ASSERT_TRUE(mode->Initialise(data, status)) << status.Text();
    const FieldNames* lists[] = {&mode->GetInputSpellFields(), &mode->GetInputEpisodeFields(),
                                 &mode->GetOutputSpellFields(), &mode->GetOutputEpisodeFields()};
    for (const FieldNames* list : lists) {
      for (const std::string& field : *list) {
        const std::optional<ItemId> id = FindItemId(field);
        ASSERT_TRUE(id.has_value()) << field;
        EXPECT_NE(SpecOf(*id).kind, ItemKind::kNone) << field << " is internal";
      }
    }
    for (const FieldAttributeOverride& own : mode->GetAttributeOverrides()) {
      EXPECT_TRUE(FindItemId(own.field).has_value()) << own.field;
    }
  }
  EXPECT_EQ(names.size(), 7u);
}

TEST(ItemCatalog, NamesAreUniqueAndTheShownOnesAreTheItemTypeTable) {
  std::set<std::string_view> seen;
  int shown = 0;
  for (const ItemSpec& spec : kItemCatalog) {
    EXPECT_TRUE(seen.insert(spec.name).second) << spec.name;
    if (spec.kind != ItemKind::kNone) ++shown;
    EXPECT_TRUE(spec.attributes.empty() || spec.kind != ItemKind::kNone) << spec.name;
  }
  EXPECT_EQ(shown, 87);
  EXPECT_FALSE(FindItemId("NoSuchItem").has_value());
  EXPECT_EQ(SpecOf(*FindItemId("HRG_ERROR")).kind, ItemKind::kNone);
}

}  // namespace
}  // namespace grouper
