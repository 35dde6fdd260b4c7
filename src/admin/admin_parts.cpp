// The administration libraries take their files from the parts' .cmake files beside this
// one; this file only gives each library a first source.
namespace {
[[maybe_unused]] constexpr int kAdminParts = 3;
}  // namespace
