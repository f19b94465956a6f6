namespace Billing;

public record Invoice(int Id, int[] Quantities);

public class Line
{
    public Line(int quantity)
    {
        if (quantity <= 0)
            throw new ArgumentException("Quantity must be positive", nameof(quantity));
    }
}

public static class InvoiceValidator
{
    public static void Validate(Invoice inv)
    {
        try {
            _ = inv.Quantities.Select(q => new Line(q)).ToList();
        } catch (ArgumentException e) {
            throw new InvalidOperationException($"Invoice {inv.Id} has no valid lines", e);
        }
    }
}

public static class Program
{
    public static void Main(string[] args) => InvoiceValidator.Validate(new Invoice(42, new[] { 0 }));
}
