// A C# host of VNLService over the C interface: the typical request (a
// catalogue with a model version, an instance file, rows, a query, a blob
// cell), refusals with their codes, and handles given back in any order,
// by Dispose or by the garbage collector. Prints what it does; exits 1 at
// the first thing that is not as it should be.
using System;
using System.IO;
using System.Runtime.InteropServices;
using System.Threading;
using VarnelSpace.Interop;

static class Sample
{
    static void Expect(bool holds, string what)
    {
        if (!holds) throw new Exception("not as expected: " + what);
    }

    static int AddColumn(CatalogueHandle catalogue, int tableId, string name, int dataType)
    {
        using (Utf8Block text = new Utf8Block())
        {
            Column column = new Column { StructSize = (UIntPtr)Marshal.SizeOf(typeof(Column)), TableId = tableId,
                                         Name = text.Add(name), InnerName = text.Add(name), DataType = dataType,
                                         MaxLength = 64, AddVersion = 1 };
            int id;
            Native.Check(Native.vnl_catalogue_add_column(catalogue, ref column, out id));
            return id;
        }
    }

    static void AddRow(InstanceHandle instance, string table, string[] columns, string[] values)
    {
        using (Utf8Block text = new Utf8Block())
        {
            IntPtr[] names = Array.ConvertAll(columns, text.Add);
            IntPtr[] cells = Array.ConvertAll(values, text.Add);
            Native.Check(Native.vnl_instance_add_row(instance, Utf8.Bytes(table), names.Length, names, cells));
        }
    }

    // Every row of a query as text, null for NULL; the first row holds the column names.
    static string[][] Query(InstanceHandle instance, string table, string column, string operation, string value)
    {
        using (Utf8Block text = new Utf8Block())
        {
            Condition[] conditions = column == null ? new Condition[0] : new[] {
                new Condition { Column = text.Add(column), Operation = text.Add(operation), Value = text.Add(value) } };
            RowsHandle rows;
            Native.Check(Native.vnl_instance_query(instance, Utf8.Bytes(table), conditions, conditions.Length,
                                                   null, 0, out rows));
            using (rows)
            {
                int count = Native.vnl_rows_count(rows), width = Native.vnl_rows_column_count(rows);
                string[][] result = new string[count + 1][];
                for (int row = -1; row < count; row++)
                {
                    result[row + 1] = new string[width];
                    for (int c = 0; c < width; c++)
                        result[row + 1][c] = Utf8.Read(row < 0 ? Native.vnl_rows_column_name(rows, c)
                                                               : Native.vnl_rows_value(rows, row, c));
                }
                return result;
            }
        }
    }

    static int Refusal(Action call)
    {
        try { call(); }
        catch (VnlException refused) { Console.WriteLine("   refused: " + refused.Message); return refused.Code; }
        return 0;
    }

    [DllImport("libc", SetLastError = true)]
    static extern long readlink(string path, byte[] buffer, UIntPtr size);

    // How many of this process's descriptors point at a file (Linux only; -1 elsewhere).
    static int OpenDescriptors(string file)
    {
        if (!Directory.Exists("/proc/self/fd")) return -1;
        string wanted = Path.GetFullPath(file);
        int open = 0;
        byte[] buffer = new byte[4096];
        foreach (string fd in Directory.GetFiles("/proc/self/fd"))
        {
            long length = readlink(fd, buffer, (UIntPtr)buffer.Length);
            if (length > 0 && System.Text.Encoding.UTF8.GetString(buffer, 0, (int)length) == wanted) open++;
        }
        return open;
    }

    static int Main()
    {
        try { Run(); }
        catch (Exception failure) { Console.WriteLine("FAILED: " + failure.Message); return 1; }
        Console.WriteLine("C# host: all steps as expected");
        return 0;
    }

    static void Run()
    {
        int version = Native.vnl_api_version();
        Console.WriteLine("== C interface " + (version >> 16) + "." + (version & 0xFFFF));
        Expect(version >> 16 == 1, "C interface major version 1");

        ServiceHandle service;
        Native.Check(Native.vnl_service_create(out service));
        CatalogueHandle catalogue;
        Native.Check(Native.vnl_catalogue_open(service, out catalogue));

        int modelId, modelVersion, pumpId;
        using (Utf8Block text = new Utf8Block())
        {
            Model model = new Model { StructSize = (UIntPtr)Marshal.SizeOf(typeof(Model)), Name = text.Add("PumpStation"),
                                      DisplayName = text.Add("泵站"), Description = text.Add("pumps of one station"), Type = 1 };
            Native.Check(Native.vnl_catalogue_add_model(catalogue, ref model, out modelId, out modelVersion));
            Table table = new Table { StructSize = (UIntPtr)Marshal.SizeOf(typeof(Table)), ModelId = modelId,
                                      Name = text.Add("Pump"), InnerName = text.Add("Pump"), AddVersion = 1 };
            Native.Check(Native.vnl_catalogue_add_table(catalogue, ref table, out pumpId));
        }
        Console.WriteLine("== model PumpStation version " + modelVersion + ", table Pump id " + pumpId);
        AddColumn(catalogue, pumpId, "Name", 2);
        AddColumn(catalogue, pumpId, "Stages", 1);
        AddColumn(catalogue, pumpId, "Curve", 6);
        Native.Check(Native.vnl_catalogue_lock_version(catalogue, modelId));

        InstanceHandle instance;
        Native.Check(Native.vnl_instance_create(catalogue, Utf8.Bytes("PumpStation"), 1, Utf8.Bytes("pump_station.db"),
                                                out instance));
        // The service and the catalogue go first; the instance keeps what it needs alive.
        service.Dispose();
        catalogue.Dispose();

        string smiling = "北站 'north' \U0001F600";
        AddRow(instance, "Pump", new[] { "Name", "Stages" }, new[] { smiling, "3" });
        AddRow(instance, "Pump", new[] { "Name", "Stages" }, new[] { "O'Brien", null });
        Native.Check(Native.vnl_instance_commit(instance));

        string[][] rows = Query(instance, "Pump", null, null, null);
        Console.WriteLine("== " + (rows.Length - 1) + " rows of " + string.Join(", ", rows[0]));
        Expect(rows.Length == 3 && rows[0].Length == 3, "two rows of ID, Name, Stages");
        Expect(rows[1][1] == smiling, "text outside GBK read back as written");
        Expect(rows[2][1] == "O'Brien" && rows[2][2] == null, "a NULL cell comes back as null");
        Expect(Query(instance, "Pump", "Stages", ">=", "2").Length == 2, "a numeric condition");
        Expect(Query(instance, "Pump", "Name", "=", "x' OR '1'='1").Length == 1, "a hostile value matches nothing");

        Expect(Refusal(() => Query(instance, "Pump", "Nope", "=", "1")) == 1, "an unknown column is refused with 1");
        Expect(Refusal(() => Query(instance, "Pump", "Name", "or 1=1 --", "1")) == -1, "an unknown operation gives -1");

        double[] curve = { 0.0, 1.5, -2.25, 1e300 };
        Native.Check(Native.vnl_instance_write_blob(instance, Utf8.Bytes("Pump"), Utf8.Bytes("Curve"), 1, curve,
                                                    (UIntPtr)curve.Length));
        BlobHandle blob;
        Native.Check(Native.vnl_instance_read_blob(instance, Utf8.Bytes("Pump"), Utf8.Bytes("Curve"), 1, out blob));
        using (blob)
        {
            double[] back = new double[(int)Native.vnl_blob_count(blob)];
            Marshal.Copy(Native.vnl_blob_data(blob), back, 0, back.Length);
            Console.WriteLine("== blob of " + back.Length + " values: " + string.Join(" ", back));
            Expect(back.Length == curve.Length && back[3] == 1e300, "the blob cell read back");
        }

        // Disposing the instance hands the file back: no descriptor of it stays open.
        Expect(OpenDescriptors("pump_station.db") != 0, "the open instance holds its file");
        instance.Dispose();
        Expect(instance.IsClosed && OpenDescriptors("pump_station.db") <= 0, "Dispose frees the instance");

        // A handle that is never disposed is freed by the garbage collector's finalizer. It is made on a
        // thread of its own that has ended, so no stale stack slot keeps it reachable.
        Thread opener = new Thread(OpenUnowned);
        opener.Start();
        opener.Join();
        GC.Collect();
        GC.WaitForPendingFinalizers();
        Expect(OpenDescriptors("pump_station.db") <= 0, "the finalizer frees an abandoned instance");
        Console.WriteLine("== handles released: " + VnlHandle.Released);
    }

    static void OpenUnowned()
    {
        ServiceHandle service;
        Native.Check(Native.vnl_service_create(out service));
        InstanceHandle instance;
        Native.Check(Native.vnl_instance_open(service, Utf8.Bytes("pump_station.db"), out instance));
        Expect(OpenDescriptors("pump_station.db") != 0, "the reopened instance holds its file");
    }
}
