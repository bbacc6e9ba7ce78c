// Every mode of the catalogue, initialised on the sample data: what it publishes and reads
// must be names of the item catalogue, so that a misspelt name fails here instead of being
// skipped by the writer and the validators.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modes/ModeCatalog.h"
#include "records/ItemCatalog.h"
#include "refdata/PrepareStatus.h"
#include "refdata/ReferenceData.h"
#include "support/PluginLibrary.h"
#include "support/SampleData.h"

namespace grouper {
namespace {

// The names one part of a mode gives, and whether each must be a shown (single or list)
// item or may be any catalogued one.
struct NameSource {
  const char* what;
  std::vector<std::string_view> names;
  bool shown;
};

std::vector<NameSource> NameSourcesOf(const IModeProcessor& mode) {
  std::vector<NameSource> sources;
  const std::pair<const char*, const FieldNames*> lists[] = {
      {"input spell field", &mode.GetInputSpellFields()},
      {"input episode field", &mode.GetInputEpisodeFields()},
      {"output spell field", &mode.GetOutputSpellFields()},
      {"output episode field", &mode.GetOutputEpisodeFields()}};
  for (const auto& [what, list] : lists)
    sources.push_back({what, {list->begin(), list->end()}, true});
  NameSource overrides{"schema attribute override", {}, false};
  for (const FieldAttributeOverride& own : mode.GetAttributeOverrides()) {
    overrides.names.push_back(own.field);
  }
  sources.push_back(overrides);
  return sources;
}

// A mode initialises only when every item its input checks name is catalogued (the
// validator refuses others), so a successful Initialise covers what a mode validates;
// what it lists and overrides is checked name by name. What it writes is spelt with the
// compile-time checked constants.
TEST(ModeCatalog, EveryNameAModeListsValidatesOrOverridesIsCatalogued) {
  ReferenceData data;
  ASSERT_TRUE(data.Load(testing::SampleDataFolder())) << data.lastFailure();
  std::set<std::string> names;
  for (const auto& mode : CreateModes()) {
    SCOPED_TRACE(mode->GetName());
    EXPECT_TRUE(names.insert(mode->GetName()).second) << "two modes of one name";
    PrepareStatus status;
    ASSERT_TRUE(mode->Initialise(data, status)) << status.Text();
    for (const NameSource& source : NameSourcesOf(*mode)) {
      for (std::string_view name : source.names) {
        const std::optional<ItemId> id = FindItemId(name);
        ASSERT_TRUE(id.has_value()) << source.what << " " << name;
        if (source.shown) {
          EXPECT_NE(SpecOf(*id).kind, ItemKind::kNone)
              << source.what << " " << name << " is internal";
        }
      }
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
