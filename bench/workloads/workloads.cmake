# cb_workloads: the standard engine workloads as scenes of this engine, with their reference
# figures. Used by the benchmark program and by the test that checks its figures, whichever of
# the two is configured first defines it.
include_guard(GLOBAL)
add_library(cb_workloads ${CB_MODULE_KIND} ${CMAKE_CURRENT_LIST_DIR}/engine_workloads.cpp ${CMAKE_CURRENT_LIST_DIR}/reference.cpp)
target_include_directories(cb_workloads PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(cb_workloads PUBLIC cb_core cb_physics
                      cb_tween cb_render)
