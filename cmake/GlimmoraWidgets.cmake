# The program's windows: the viewer, the options dialog and the about box, one library whose
# sources each folder adds.
add_library(glimmora_widgets STATIC)
target_include_directories(glimmora_widgets PUBLIC
  ${PROJECT_SOURCE_DIR}/viewer
  ${PROJECT_SOURCE_DIR}/options
  ${PROJECT_SOURCE_DIR}/about)
target_link_libraries(glimmora_widgets PUBLIC
  glimmora_library glimmora_platform_qt Qt6::Widgets)
set_target_properties(glimmora_widgets PROPERTIES AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/resources)
glimmora_target_settings(glimmora_widgets)

# The dialogs' headers include their generated form classes, so the library's users (the tests)
# need the folder uic writes them to.
get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(multi_config)
  set(widgets_uic_dir "${CMAKE_BINARY_DIR}/glimmora_widgets_autogen/include_$<CONFIG>")
else()
  set(widgets_uic_dir "${CMAKE_BINARY_DIR}/glimmora_widgets_autogen/include")
endif()
target_include_directories(glimmora_widgets PUBLIC "$<BUILD_INTERFACE:${widgets_uic_dir}>")
