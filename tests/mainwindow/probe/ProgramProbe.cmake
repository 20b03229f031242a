# The generic plugin that the end-to-end test loads into the real program.
add_library(orvaneprobe MODULE ${CMAKE_CURRENT_LIST_DIR}/ProgramProbe.cpp)
target_link_libraries(orvaneprobe PRIVATE Qt5::Widgets orvane_warnings)
set_target_properties(orvaneprobe PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/probeplugins/generic)
if(TARGET ProgramTest)
    add_dependencies(ProgramTest orvaneprobe orvane)
    target_compile_definitions(ProgramTest PRIVATE ORVANE_PROBE_PLUGIN_PATH="${CMAKE_BINARY_DIR}/probeplugins")
endif()
