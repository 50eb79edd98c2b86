/*
 * Runs a command and turns a thrown error into a message through the host, so the error never
 * escapes.
 */
#include "app/command.h"

#include "base/errors.h"

#include <exception>
#include <new>

namespace korvallo {

bool runCommand(Host& host, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const KorvalloError& e) {
        host.error(e.what());
    } catch (const std::bad_alloc&) {
        host.error("Out of memory: the command was abandoned.");
    } catch (const std::exception& e) {
        host.error(e.what());
    }
    return false;
}

} // namespace korvallo
