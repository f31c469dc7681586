#pragma once
// N settled revenues in March 2024 (500 customers, 10 plans of 5 sub-plans), for the
// benchmarks of one listing. Not used by the program or the tests.
namespace db {
class Connection;
}

namespace revenuefill {

void fill(db::Connection &conn, int n);

} // namespace revenuefill
