# The shell itself: depends on the platform interfaces and the engine only.
vexa_library(vexa_shell DIRS app webhost utils DEPS vexa_engine)
