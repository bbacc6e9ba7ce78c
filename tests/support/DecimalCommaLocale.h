// Switches the test process's numeric locale to one that writes decimal commas, for the
// tests that numbers are read the same whatever locale the host process runs in, and
// switches it back on destruction.
#ifndef GROUPER_TESTS_SUPPORT_DECIMALCOMMALOCALE_H_
#define GROUPER_TESTS_SUPPORT_DECIMALCOMMALOCALE_H_

#include <clocale>
#include <cstring>
#include <string>

namespace grouper::testing {

class DecimalCommaLocale {
 public:
  DecimalCommaLocale() {
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    previous_ = current != nullptr ? current : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                             "nl_NL.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8", "German_Germany.1252"}) {
      if (std::setlocale(LC_NUMERIC, name) == nullptr) continue;
      if (std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
        name_ = name;
        return;
      }
    }
    std::setlocale(LC_NUMERIC, previous_.c_str());
  }
  ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  // Whether such a locale is installed and now in effect.
  bool active() const { return !name_.empty(); }
  // Its name, or "" when none is installed.
  const std::string& name() const { return name_; }

 private:
  std::string previous_;  // the numeric locale before, restored on destruction
  std::string name_;      // the locale switched to; "" when none was found
};

}  // namespace grouper::testing

#endif  // GROUPER_TESTS_SUPPORT_DECIMALCOMMALOCALE_H_
