// Date functions: today, conversions to and from text, parts and names.
#include <ctime>

#include "platform/date.h"
#include "platform/expr/func_common.h"
#include "platform/expr/textform.h"

namespace kv::expr {

namespace {

using Args = std::span<const Value>;

// The single reader for the date argument: it looks at argument 0 and reports any other type, NIL
// included, under the caller's own code and name.
Date dateArg(Args a, int code, const char* fn) {
  const Value& v = arg(a, 0);
  if (!v.isDate()) badArgs(code, fn);
  return v.dateValue();
}

// Indexed by month - 1, so an empty date has to be handled before the lookup.
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
// Sunday comes first to match weekday(): day number 2451545 gives 2451546 % 7 = 6, so weekday 7
// and index 6, "Saturday".
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// 1 = Sunday ... 7 = Saturday.
int weekday(Date d) { return static_cast<int>(((d.day + 1) % 7 + 7) % 7) + 1; }

Value fDate(Args) { return Value::date(julianToday()); }
Value fDtoc(Args a) { return text(dtoc(dateArg(a, 1118, "DTOC"))); }
Value fCtod(Args a) { return Value(ctod(textArg(a, 0, 1119, "CTOD"))); }
Value fDtos(Args a) { return text(dtosFromJulian(dateArg(a, 1120, "DTOS").day)); }
// Text that is not a valid date gives day number 0 rather than an error; an argument that is not
// text still raises one.
Value fStod(Args a) {
  auto jd = julianFromDtos(textArg(a, 0, 1120, "STOD"));
  return Value::date(jd ? *jd : 0);
}
// The empty test comes before civilFromJulian(), so an empty date reports 0 here, as it does in
// MONTH, YEAR and DOW.
Value fDay(Args a) {
  Date d = dateArg(a, 1114, "DAY");
  return Value::num(d.empty() ? 0 : civilFromJulian(d.day).day, 3, 0);
}
Value fMonth(Args a) {
  Date d = dateArg(a, 1113, "MONTH");
  return Value::num(d.empty() ? 0 : civilFromJulian(d.day).month, 3, 0);
}
Value fYear(Args a) {
  Date d = dateArg(a, 1112, "YEAR");
  return Value::num(d.empty() ? 0 : civilFromJulian(d.day).year, 5, 0);
}
Value fDow(Args a) {
  Date d = dateArg(a, 1115, "DOW");
  return Value::num(d.empty() ? 0 : weekday(d), 3, 0);
}
// An empty date gives "" and skips the table, since it has no month to index with.
Value fCmonth(Args a) {
  Date d = dateArg(a, 1116, "CMONTH");
  return text(d.empty() ? "" : kMonths[civilFromJulian(d.day).month - 1]);
}
Value fCdow(Args a) {
  Date d = dateArg(a, 1117, "CDOW");
  return text(d.empty() ? "" : kDays[weekday(d) - 1]);
}

// localtime_r fills the local tm instead of the C library's shared buffer, so another caller's
// time conversion cannot change it midway.
Value fTime(Args) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text(buf);
}

const Builtin kDateFns[] = {
    {"DATE", fDate}, {"DTOC", fDtoc},   {"CTOD", fCtod},     {"DTOS", fDtos}, {"STOD", fStod},
    {"DAY", fDay},   {"MONTH", fMonth}, {"YEAR", fYear},     {"DOW", fDow},   {"CMONTH", fCmonth},
    {"CDOW", fCdow}, {"TIME", fTime},
};

}  // namespace

void addDateFunctions() { addBuiltins(kDateFns); }

}  // namespace kv::expr
