// Empty handlers of commands not built yet; each part that builds one moves it out.
#include "app/CommandHandlers.h"
