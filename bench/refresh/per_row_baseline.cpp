/*
 * Builds the users overview and the centers page with one extra query per row, as the slow
 * counterpart to the product's lists. The results are complete and ordered, because RefreshBench
 * compares them with the product's as well as timing them.
 */
#include "per_row_baseline.h"

#include "repositories/center_repository.h"
#include "repositories/user_repository.h"
#include "utils/constants.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora::bench {

namespace {
constexpr std::int64_t OVERVIEW_LIMIT = 5000;
}

std::vector<store::Document> PerRowBaseline::users_overview()
{
    const UserRepository users;
    const CenterRepository centers;
    std::vector<store::Document> accounts = users.find_all(
        {{u"role"_s, store::Document{{u"$ne"_s, role_value(UserRole::SUPER_ADMIN)}}}}, 0,
        OVERVIEW_LIMIT, {{u"center_id"_s, 1}, {u"role"_s, 1}, {u"full_name"_s, 1}});
    for (store::Document &account : accounts) {
        // Declared inside the loop so that an account without a center, or whose center is not
        // found, gets empty texts and not those of the account before it.
        QString name, code;
        if (const auto id = account.get(u"center_id"_s).as_object_id()) {
            if (const auto center = centers.find_by_id(id->to_hex())) {
                name = center->get(u"name"_s).as_text();
                code = center->get(u"code"_s).as_text();
            }
        }
        account.set(u"_center_name"_s, name);
        account.set(u"_center_code"_s, code);
    }
    // Accounts with equal center and full names keep the order of the query. An unstable sort
    // could swap them and make the id-by-id comparison in RefreshBench report a difference.
    std::stable_sort(accounts.begin(), accounts.end(), [](const auto &a, const auto &b) {
        const auto key = [](const store::Document &d) {
            return std::pair(d.get(u"_center_name"_s).as_text(), d.get(u"full_name"_s).as_text());
        };
        return key(a) < key(b);
    });
    return accounts;
}

std::vector<std::pair<store::Document, std::optional<store::Document>>>
PerRowBaseline::centers_page()
{
    const UserRepository users;
    const CenterRepository centers;
    std::vector<std::pair<store::Document, std::optional<store::Document>>> rows;
    for (store::Document &center :
         centers.find_all({}, 0, BaseRepository::DEFAULT_LIMIT, {{u"name"_s, 1}})) {
        // The administrator is looked up before the center is moved into the row, since the lookup
        // needs the center's _id.
        std::optional<store::Document> admin =
            users.find_center_admin(center.get(u"_id"_s).as_object_id()->to_hex());
        rows.emplace_back(std::move(center), std::move(admin));
    }
    return rows;
}

} // namespace vantora::bench
