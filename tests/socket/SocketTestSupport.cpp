/*
 * Turns a raised SocketError into a value; when nothing is raised, it fails the test and returns
 * an error numbered 0.
 */
#include "tests/socket/SocketTestSupport.h"

namespace norvela::testing {

SocketError RaisedBy(const std::function<void()>& f) {
    try {
        f();
    } catch (const SocketError& error) {
        return error;
    }
    ADD_FAILURE() << "no SocketError was raised";
    return SocketError(0, "", "");
}

}  // namespace norvela::testing
