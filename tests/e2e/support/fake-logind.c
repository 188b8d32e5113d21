/* Test fixture: logind as the application meets it, on a bus of the test's own that the
 * application takes for the system bus (DBUS_SYSTEM_BUS_ADDRESS). It owns logind's name, answers
 * GetSessionByPID with the one session it has, and for each line read from stdin sends what the
 * line names: "lock" the session's Lock signal, "sleep" PrepareForSleep(true). It prints "ready"
 * once it owns the name, and "sent NAME" after each signal.
 * Usage: DBUS_SYSTEM_BUS_ADDRESS=... quillbox_fake_logind */
#include <gio/gio.h>
#include <stdio.h>
#include <string.h>

#define LOGIND_NAME "org.freedesktop.login1"
#define MANAGER_PATH "/org/freedesktop/login1"
#define MANAGER_INTERFACE "org.freedesktop.login1.Manager"
#define SESSION_PATH "/org/freedesktop/login1/session/_31"
#define SESSION_INTERFACE "org.freedesktop.login1.Session"

static const char manager_xml[] =
    "<node><interface name='" MANAGER_INTERFACE "'>"
    "<method name='GetSessionByPID'><arg type='u' direction='in'/><arg type='o' direction='out'/></method>"
    "<signal name='PrepareForSleep'><arg type='b'/></signal>"
    "</interface></node>";

static void on_method(G_GNUC_UNUSED GDBusConnection *bus, G_GNUC_UNUSED const char *sender,
                      G_GNUC_UNUSED const char *path, G_GNUC_UNUSED const char *interface, const char *method,
                      G_GNUC_UNUSED GVariant *parameters, GDBusMethodInvocation *invocation,
                      G_GNUC_UNUSED gpointer data) {
  if (strcmp(method, "GetSessionByPID") == 0) {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", SESSION_PATH));
  } else {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
  }
}

static const GDBusInterfaceVTable manager_vtable = {on_method, NULL, NULL, {0}};

static void on_name_acquired(G_GNUC_UNUSED GDBusConnection *bus, G_GNUC_UNUSED const char *name,
                             G_GNUC_UNUSED gpointer data) {
  printf("ready\n");
}

static void on_name_lost(G_GNUC_UNUSED GDBusConnection *bus, const char *name, G_GNUC_UNUSED gpointer data) {
  printf("failed to own %s\n", name);
}

static gboolean on_line(GIOChannel *input, GIOCondition condition, gpointer bus) {
  char *line = NULL;
  if ((condition & G_IO_IN) == 0 || g_io_channel_read_line(input, &line, NULL, NULL, NULL) != G_IO_STATUS_NORMAL) {
    exit(0); /* the test has ended its side */
  }
  g_strchomp(line);
  GError *error = NULL;
  gboolean sent = FALSE;
  if (strcmp(line, "lock") == 0) {
    sent = g_dbus_connection_emit_signal(bus, NULL, SESSION_PATH, SESSION_INTERFACE, "Lock", NULL, &error);
  } else if (strcmp(line, "sleep") == 0) {
    sent = g_dbus_connection_emit_signal(bus, NULL, MANAGER_PATH, MANAGER_INTERFACE, "PrepareForSleep",
                                         g_variant_new("(b)", TRUE), &error);
  }
  if (sent && g_dbus_connection_flush_sync(bus, NULL, &error)) {
    printf("sent %s\n", line);
  } else {
    printf("failed %s: %s\n", line, error != NULL ? error->message : "unknown signal");
    g_clear_error(&error);
  }
  g_free(line);
  return TRUE;
}

int main(void) {
  setvbuf(stdout, NULL, _IOLBF, 0);
  GError *error = NULL;
  GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, NULL, &error);
  if (bus == NULL) {
    printf("failed %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo *manager = g_dbus_node_info_new_for_xml(manager_xml, &error);
  if (manager == NULL ||
      g_dbus_connection_register_object(bus, MANAGER_PATH, manager->interfaces[0], &manager_vtable, NULL, NULL,
                                        &error) == 0) {
    printf("failed %s\n", error->message);
    return 1;
  }
  g_bus_own_name_on_connection(bus, LOGIND_NAME, G_BUS_NAME_OWNER_FLAGS_NONE, on_name_acquired, on_name_lost, NULL,
                               NULL);
  GIOChannel *input = g_io_channel_unix_new(0);
  g_io_add_watch(input, G_IO_IN | G_IO_HUP | G_IO_ERR, on_line, bus);
  g_main_loop_run(g_main_loop_new(NULL, FALSE));
  return 0;
}
